// The timer bar's link section: per connection a link, a link mode and an activity. Before a timer
// runs, picked links wait as pending links; once it runs, links go straight to the running entry.
import { computed, nextTick, onMounted, onScopeDispose, reactive, ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import type { LinkType } from '../../core/integration-types'
import { showToast } from '../../core/ui/toast'
import type { TimeEntryLink } from '../../core/entry-link'
import type { Id, TimeEntry } from '../../core/time-entry-types'
import { useSaveEdits } from '../use-save-edits'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import type { TimerSuggestion } from '../use-timer-suggestions'
import { failureText } from './failure-text'
import {
  activityForTags,
  activityNumber,
  assignSuggestionLinks,
  currentLinkOf,
  parseOpenRows,
  pendingLinkFrom,
  targetOf,
  type PendingLink,
  type PickedItem,
} from './link-values'
import { useActivityLists } from './use-activity-lists'
import { useActivityTags } from './use-activity-tags'
import { useUnmappedProjectPrompt } from './use-unmapped-project-prompt'

/** What the timer bar calls on the section while it is shown. */
export interface TimerLinkSectionOps {
  readonly pendingLinkCount: number
  hasPendingLinks(): boolean
  applyFromSuggestion(suggestion: TimerSuggestion): void
  applyPendingLinks(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<void>
  snapshotActivityIds(): Map<string, number>
  restoreActivityIds(snapshot: Map<string, number>): void
  clearPendingState(): void
  syncActivityIdsFromEntry(entry: TimeEntry | null): void
  preLoadActivities(): Promise<void>
}

export const OPEN_ROWS_KEY = 'timer-expanded-integrations'

function readOpenRows(): string[] {
  try {
    return parseOpenRows(localStorage.getItem(OPEN_ROWS_KEY))
  } catch {
    return []
  }
}

function storeOpenRows(ids: string[]): void {
  try {
    localStorage.setItem(OPEN_ROWS_KEY, JSON.stringify(ids))
  } catch {
    // Storage may be full or refused; the rows just open closed next time.
  }
}

export function useTimerLinkSection() {
  const integrations = useIntegrations()
  const { enabledWithIssueSearch, getInstance, defaultActivityFor, linkIssue, unlinkIssue, fetchActivities } = integrations
  const timer = useTimer()
  const form = useTimerForm()
  const { saveEditsQuietly } = useSaveEdits()

  const openRows = ref<string[]>(readOpenRows())
  const activityIds = reactive(new Map<string, number>())
  const linkModes = reactive(new Map<string, LinkType>())
  const pending = reactive(new Map<string, PendingLink>())
  const userChosen = reactive(new Set<string>())
  const { activityLists, loadActivities, activityName } = useActivityLists(fetchActivities)
  // While the user chooses an activity, the resulting tag changes must not move activities.
  let choosing = false

  // The automatic tag and the mapped project follow the user's own choices (an activity, a link, a
  // project): they are the user's edits too, and saved as such.
  const tagsHost = {
    tagIds: () => [...form.tagIds.value],
    setTagIds: (ids: Id[]) => form.edit('tagIds', ids),
    afterMapping: saveEditsQuietly,
  }
  const activityTags = useActivityTags(tagsHost)
  const chosenProject = computed({ get: () => form.projectId.value, set: (id: Id | null) => form.edit('projectId', id) })
  const projectPrompt = useUnmappedProjectPrompt(chosenProject, saveEditsQuietly)

  const runningEntry = () => timer.currentEntry.value as TimeEntry | null
  const runningLink = (instanceId: string): TimeEntryLink | undefined =>
    runningEntry()?.links?.find((link) => link.instanceId === instanceId)
  const connection = (instanceId: string) => enabledWithIssueSearch.value.find((c) => c.instanceId === instanceId)

  function setActivity(instanceId: string, activityId: number | null): void {
    if (activityId === null) activityIds.delete(instanceId)
    else activityIds.set(instanceId, activityId)
  }

  const rows = computed(() =>
    enabledWithIssueSearch.value.map((c) => {
      const link = runningLink(c.instanceId) ?? pending.get(c.instanceId)
      const mode = linkModes.get(c.instanceId) ?? 'issue'
      const activityId = activityIds.get(c.instanceId) ?? null
      const current = currentLinkOf(link)
      return {
        connection: c,
        name: c.instanceName || c.adapterName,
        open: openRows.value.includes(c.instanceId),
        currentLink: current,
        linkLabel: current ? (mode === 'project' ? current.title : current.key) : '',
        linkMode: mode,
        activityId,
        activityLabel: activityId === null ? '' : (activityName(c.instanceId, activityId) ?? String(activityId)),
        activities: activityLists.get(c.instanceId) ?? [],
        externalProjectId: projectPrompt.externalProjectIdFor(c.instanceId),
      }
    }),
  )

  function toggleRow(instanceId: string): void {
    const open = openRows.value.includes(instanceId)
    openRows.value = open ? openRows.value.filter((id) => id !== instanceId) : [...openRows.value, instanceId]
    if (!open) loadActivities(instanceId)
    storeOpenRows(openRows.value)
  }

  async function onLink(instanceId: string, type: LinkType, item: PickedItem | null): Promise<void> {
    linkModes.set(instanceId, type)
    if (item && !userChosen.has(instanceId) && !activityIds.has(instanceId) && !choosing) {
      const fallback = defaultActivityFor(instanceId, form.projectId.value)
      if (fallback !== null) {
        setActivity(instanceId, fallback)
        loadActivities(instanceId)
        activityTags.apply(instanceId, fallback)
      }
    }
    const entry = runningEntry()
    if (!entry) {
      if (item) {
        pending.set(instanceId, pendingLinkFrom(connection(instanceId), instanceId, item, type, activityIds.get(instanceId) ?? null))
        projectPrompt.applyPicked(instanceId, item, true)
      } else {
        pending.delete(instanceId)
        projectPrompt.dismiss()
      }
      return
    }
    try {
      if (item) {
        await linkIssue(entry.workspaceId, entry.id, instanceId, item, activityIds.get(instanceId) ?? null, type)
        projectPrompt.applyPicked(instanceId, item, true)
        await saveEditsQuietly()
      } else {
        await unlinkIssue(entry.workspaceId, entry.id, instanceId)
        projectPrompt.dismiss()
      }
      await timer.fetchCurrent()
    } catch (error) {
      showToast({ title: 'Failed to link', description: failureText(error), color: 'error' })
    }
  }

  async function onActivity(instanceId: string, activityId: number | null): Promise<void> {
    choosing = true
    try {
      if (activityId === null) userChosen.delete(instanceId)
      else userChosen.add(instanceId)
      setActivity(instanceId, activityId)
      const tagsChanged = activityTags.apply(instanceId, activityId, {
        fromUser: true,
        activityName: activityId === null ? undefined : activityName(instanceId, activityId),
      })
      const waiting = pending.get(instanceId)
      if (waiting) {
        const { activityId: _old, ...rest } = waiting
        pending.set(instanceId, activityId === null ? rest : { ...rest, activityId })
      }
      const entry = runningEntry()
      const link = runningLink(instanceId)
      try {
        if (entry && link) {
          await linkIssue(entry.workspaceId, entry.id, instanceId, targetOf(link), activityId, link.linkType)
          await saveEditsQuietly()
          await timer.fetchCurrent()
        } else if (entry && tagsChanged) {
          // Otherwise the next re-read of the running entry would take the automatic tag away again.
          await saveEditsQuietly()
        }
      } catch {
        // The choice stays on screen; the next link or save carries it.
      }
    } finally {
      await nextTick()
      choosing = false
    }
  }

  /** The activity the form's tags ask for, else the running link's, else the connection's default. */
  function resolvedActivity(instanceId: string): number | null {
    const mappings = getInstance(instanceId)?.tagMappings ?? {}
    return (
      activityForTags(mappings, form.tagIds.value) ??
      activityNumber(runningLink(instanceId)?.activityId) ??
      defaultActivityFor(instanceId, form.projectId.value)
    )
  }

  // Only the user's own tag and project choices move activities; the form following the entry does not.
  function onTagsEdited(): void {
    if (choosing) return
    for (const instanceId of openRows.value) {
      if (connection(instanceId)) setActivity(instanceId, resolvedActivity(instanceId))
    }
  }

  async function onProjectEdited(): Promise<void> {
    if (choosing) return
    let tagsChanged = false
    let relinked = false
    const entry = runningEntry()
    for (const c of enabledWithIssueSearch.value) {
      if (!c.capabilities.canPushTime || userChosen.has(c.instanceId)) continue
      const resolved = resolvedActivity(c.instanceId)
      if (resolved === null) continue
      const before = activityIds.get(c.instanceId) ?? null
      setActivity(c.instanceId, resolved)
      loadActivities(c.instanceId)
      if (activityTags.apply(c.instanceId, resolved)) tagsChanged = true
      if (resolved === before) continue
      const waiting = pending.get(c.instanceId)
      if (waiting) pending.set(c.instanceId, { ...waiting, activityId: resolved })
      const link = runningLink(c.instanceId)
      if (entry && link) {
        try {
          await linkIssue(entry.workspaceId, entry.id, c.instanceId, targetOf(link), resolved, link.linkType)
          await saveEditsQuietly()
          relinked = true
        } catch {
          // Pushed with the old activity until the next change.
        }
      }
    }
    if (tagsChanged && !relinked) await saveEditsQuietly()
  }

  // After the screen updates, as a watcher of the form would: an edit's own consequences are settled first.
  const stopFollowing = form.onEdit((field) => {
    if (field === 'tagIds') void nextTick(onTagsEdited)
    else if (field === 'projectId') void nextTick(onProjectEdited)
  })
  onScopeDispose(stopFollowing)

  function syncActivityIdsFromEntry(entry: TimeEntry | null): void {
    for (const link of entry?.links ?? []) {
      const key = link.instanceId ?? link.integrationId
      const activityId = activityNumber(link.activityId)
      if (activityId !== null) {
        setActivity(key, activityId)
        loadActivities(key)
      }
      linkModes.set(key, link.linkType)
    }
  }

  function applyFromSuggestion(suggestion: TimerSuggestion): void {
    pending.clear()
    const assigned = assignSuggestionLinks(suggestion.links ?? [], enabledWithIssueSearch.value)
    for (const { instanceId, link } of assigned) {
      const activityId = activityNumber(link.activityId)
      pending.set(instanceId, {
        ...pendingLinkFrom(connection(instanceId), instanceId, targetOf(link), link.linkType ?? 'issue', activityId),
      })
    }
    void nextTick(() => {
      for (const { instanceId, link } of assigned) {
        linkModes.set(instanceId, link.linkType ?? 'issue')
        const activityId =
          activityNumber(link.activityId) ?? activityForTags(getInstance(instanceId)?.tagMappings ?? {}, suggestion.tagIds)
        if (activityId !== null) {
          setActivity(instanceId, activityId)
          loadActivities(instanceId)
        }
      }
    })
  }

  // The timer has started either way; the user must learn which picked issue did not get linked.
  function pendingLinkFailed(link: PendingLink, error: unknown): void {
    const reason = failureText(error)
    const issue = link.externalIssueKey || link.externalIssueTitle
    showToast({ title: `Failed to link ${issue}`, description: reason, color: 'error' })
  }

  async function applyPendingLinks(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<void> {
    if (pending.size === 0) return
    const links = [...pending.values()]
    await Promise.all(
      links
        .filter((link) => link.instanceId)
        .map((link) =>
          linkIssue(
            entry.workspaceId,
            entry.id,
            link.instanceId,
            targetOf(link),
            activityIds.get(link.instanceId) ?? link.activityId ?? null,
            link.linkType ?? 'issue',
          ).catch((error) => pendingLinkFailed(link, error)),
        ),
    )
    pending.clear()
    await timer.fetchCurrent()
    syncActivityIdsFromEntry(runningEntry())
  }

  function snapshotActivityIds(): Map<string, number> {
    return new Map(activityIds)
  }

  function restoreActivityIds(snapshot: Map<string, number>): void {
    activityIds.clear()
    for (const [id, activity] of snapshot) activityIds.set(id, activity)
  }

  function clearPendingState(): void {
    activityIds.clear()
    linkModes.clear()
    pending.clear()
    userChosen.clear()
    activityTags.forget()
    projectPrompt.dismiss()
  }

  async function preLoadActivities(): Promise<void> {
    const known = openRows.value.filter((id) => connection(id))
    if (known.length !== openRows.value.length) {
      openRows.value = known
      storeOpenRows(known)
    }
    for (const id of known) loadActivities(id)
  }

  onMounted(() => {
    void preLoadActivities()
    syncActivityIdsFromEntry(runningEntry())
  })

  return {
    rows,
    activityTags,
    projectPrompt,
    pendingLinkCount: computed(() => pending.size),
    hasPendingLinks: () => pending.size > 0,
    toggleRow,
    onLink,
    onActivity,
    syncActivityIdsFromEntry,
    applyFromSuggestion,
    applyPendingLinks,
    snapshotActivityIds,
    restoreActivityIds,
    clearPendingState,
    preLoadActivities,
  }
}

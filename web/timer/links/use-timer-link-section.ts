// The timer bar's link section: per connection a link, a link mode and an activity. Before a timer
// runs, picked links wait as pending links; once it runs, links go straight to the running entry.
import { computed, nextTick, onMounted } from 'vue'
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
  pendingLinkFrom,
  targetOf,
  type PickedItem,
} from './link-values'
import { createLinkChoices } from './link-choices'
import { useActivityLists } from './use-activity-lists'
import { useActivityTags } from './use-activity-tags'
import { useEditActivities } from './use-edit-activities'
import { useOpenLinkRows } from './use-open-link-rows'
import { usePendingLinks } from './use-pending-links'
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

export { OPEN_ROWS_KEY } from './use-open-link-rows'

export function useTimerLinkSection() {
  const integrations = useIntegrations()
  const { enabledWithIssueSearch, getInstance, defaultActivityFor, linkIssue, unlinkIssue, fetchActivities } = integrations
  const timer = useTimer()
  const form = useTimerForm()
  const { saveEdits } = useSaveEdits()
  const save = async (): Promise<void> => {
    await saveEdits()
  }

  const { openRows, toggle, keepKnown } = useOpenLinkRows()
  const choices = createLinkChoices()
  const { activityIds, linkModes, userChosen, setActivity } = choices
  const pendingLinks = usePendingLinks((link) => activityIds.get(link.instanceId) ?? link.activityId ?? null)
  const { pending } = pendingLinks
  const { activityLists, loadActivities, activityName } = useActivityLists(fetchActivities)
  // While the user chooses an activity, the resulting tag changes must not move activities.
  let choosing = false

  // The automatic tag and the mapped project follow the user's own choices (an activity, a link, a
  // project): they are the user's edits too, and saved as such.
  const tagsHost = {
    tagIds: () => [...form.tagIds.value],
    setTagIds: (ids: Id[]) => form.edit('tagIds', ids),
    afterMapping: save,
  }
  const activityTags = useActivityTags(tagsHost)
  const chosenProject = computed({ get: () => form.projectId.value, set: (id: Id | null) => form.edit('projectId', id) })
  const projectPrompt = useUnmappedProjectPrompt(chosenProject, save)

  const runningEntry = () => timer.currentEntry.value as TimeEntry | null
  const runningLink = (instanceId: string): TimeEntryLink | undefined =>
    runningEntry()?.links?.find((link) => link.instanceId === instanceId)
  const connection = (instanceId: string) => enabledWithIssueSearch.value.find((c) => c.instanceId === instanceId)

  useEditActivities({
    choices,
    pending,
    activityTags,
    openRows: () => openRows.value,
    runningEntry,
    runningLink,
    loadActivities,
    choosing: () => choosing,
  })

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
    if (toggle(instanceId)) loadActivities(instanceId)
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
        await save()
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
          await save()
          await timer.fetchCurrent()
        } else if (entry && tagsChanged) {
          // Otherwise the next re-read of the running entry would take the automatic tag away again.
          await save()
        }
      } catch {
        // The choice stays on screen; the next link or save carries it.
      }
    } finally {
      await nextTick()
      choosing = false
    }
  }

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

  async function applyPendingLinks(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<void> {
    if (!(await pendingLinks.linkTo(entry))) return
    await timer.fetchCurrent()
    syncActivityIdsFromEntry(runningEntry())
  }

  function clearPendingState(): void {
    choices.clear()
    pending.clear()
    activityTags.forget()
    projectPrompt.dismiss()
  }

  async function preLoadActivities(): Promise<void> {
    for (const id of keepKnown((instanceId) => connection(instanceId) !== undefined)) loadActivities(id)
  }

  onMounted(() => {
    void preLoadActivities()
    syncActivityIdsFromEntry(runningEntry())
  })

  return {
    rows,
    activityTags,
    projectPrompt,
    pendingLinkCount: pendingLinks.count,
    hasPendingLinks: () => pending.size > 0,
    toggleRow,
    onLink,
    onActivity,
    syncActivityIdsFromEntry,
    applyFromSuggestion,
    applyPendingLinks,
    snapshotActivityIds: choices.snapshotActivityIds,
    restoreActivityIds: choices.restoreActivityIds,
    clearPendingState,
    preLoadActivities,
  }
}

// Activities that follow the user's own tag and project edits of the timer form: the tags' mapped activity,
// else the running link's, else the connection's default. The form following the running entry moves none.
import { nextTick, onScopeDispose } from 'vue'
import type { TimeEntryLink } from '../../core/entry-link'
import { useIntegrations } from '../../core/integrations'
import type { TimeEntry } from '../../core/time-entry-types'
import { useSaveEdits } from '../use-save-edits'
import { useTimerForm } from '../use-timer-form'
import type { LinkChoices } from './link-choices'
import { activityForTags, activityNumber, targetOf, type PendingLink } from './link-values'
import type { useActivityTags } from './use-activity-tags'

export interface EditActivitiesHost {
  choices: LinkChoices
  pending: Map<string, PendingLink>
  activityTags: ReturnType<typeof useActivityTags>
  openRows: () => readonly string[]
  runningEntry: () => TimeEntry | null
  runningLink: (instanceId: string) => TimeEntryLink | undefined
  loadActivities: (instanceId: string) => void
  /** While the user chooses an activity: its own tag changes move no activity. */
  choosing: () => boolean
}

export function useEditActivities(host: EditActivitiesHost) {
  const { enabledWithIssueSearch, getInstance, defaultActivityFor, linkIssue } = useIntegrations()
  const form = useTimerForm()
  const { saveEdits } = useSaveEdits()
  const save = async (): Promise<void> => {
    await saveEdits()
  }
  const { choices, pending, activityTags } = host

  /** The activity the form's tags ask for, else the running link's, else the connection's default. */
  function resolvedActivity(instanceId: string): number | null {
    const mappings = getInstance(instanceId)?.tagMappings ?? {}
    return (
      activityForTags(mappings, form.tagIds.value) ??
      activityNumber(host.runningLink(instanceId)?.activityId) ??
      defaultActivityFor(instanceId, form.projectId.value)
    )
  }

  function onTagsEdited(): void {
    if (host.choosing()) return
    for (const instanceId of host.openRows()) {
      if (enabledWithIssueSearch.value.some((c) => c.instanceId === instanceId)) choices.setActivity(instanceId, resolvedActivity(instanceId))
    }
  }

  async function onProjectEdited(): Promise<void> {
    if (host.choosing()) return
    let tagsChanged = false
    let relinked = false
    const entry = host.runningEntry()
    for (const c of enabledWithIssueSearch.value) {
      if (!c.capabilities.canPushTime || choices.userChosen.has(c.instanceId)) continue
      const resolved = resolvedActivity(c.instanceId)
      if (resolved === null) continue
      const before = choices.activityIds.get(c.instanceId) ?? null
      choices.setActivity(c.instanceId, resolved)
      host.loadActivities(c.instanceId)
      if (activityTags.apply(c.instanceId, resolved)) tagsChanged = true
      if (resolved === before) continue
      const waiting = pending.get(c.instanceId)
      if (waiting) pending.set(c.instanceId, { ...waiting, activityId: resolved })
      const link = host.runningLink(c.instanceId)
      if (entry && link) {
        try {
          await linkIssue(entry.workspaceId, entry.id, c.instanceId, targetOf(link), resolved, link.linkType)
          await save()
          relinked = true
        } catch {
          // Pushed with the old activity until the next change.
        }
      }
    }
    if (tagsChanged && !relinked) await save()
  }

  // After the screen updates, as a watcher of the form would: an edit's own consequences are settled first.
  const stop = form.onEdit((field) => {
    if (field === 'tagIds') void nextTick(onTagsEdited)
    else if (field === 'projectId') void nextTick(onProjectEdited)
  })
  onScopeDispose(stop)
}

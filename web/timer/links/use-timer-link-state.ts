// What the timer bar's link section holds, shared by the composables that show and change it: per
// connection the choices (activity, link mode), the links waiting for a timer to start, the loaded
// activities, the automatic tags and the unmapped-project prompt, and the running entry's links.
import { computed } from 'vue'
import type { TimeEntryLink } from '../../core/entry-link'
import { useIntegrations } from '../../core/integrations'
import type { Id, TimeEntry } from '../../core/time-entry-types'
import { useSaveEdits } from '../use-save-edits'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import { createLinkChoices } from './link-choices'
import { targetOf } from './link-values'
import { useActivityLists } from './use-activity-lists'
import { useActivityTags } from './use-activity-tags'
import { useEntryLinks } from './use-entry-links'
import { useOpenLinkRows } from './use-open-link-rows'
import { usePendingLinks } from './use-pending-links'
import { useUnmappedProjectPrompt } from './use-unmapped-project-prompt'

export function useTimerLinkState() {
  const integrations = useIntegrations()
  const timer = useTimer()
  const form = useTimerForm()
  const { saveEdits } = useSaveEdits()
  const save = async (): Promise<void> => {
    await saveEdits()
  }

  const choices = createLinkChoices()
  const pendingLinks = usePendingLinks((link) => choices.activityIds.get(link.instanceId) ?? link.activityId ?? null)
  const activities = useActivityLists(integrations.fetchActivities)

  // The automatic tag and the mapped project follow the user's own choices (an activity, a link, a
  // project): they are the user's edits too, and saved as such.
  // Their choices are the running entry's workspace's; before a start, the active one's, where it starts.
  const runningEntry = () => timer.currentEntry.value as TimeEntry | null
  const activityTags = useActivityTags({
    tagIds: () => [...form.tagIds.value],
    setTagIds: (ids: Id[]) => form.edit('tagIds', ids),
    afterMapping: save,
    workspaceId: () => runningEntry()?.workspaceId,
  })
  const chosenProject = computed({ get: () => form.projectId.value, set: (id: Id | null) => form.edit('projectId', id) })
  const projectPrompt = useUnmappedProjectPrompt(chosenProject, save, () => runningEntry()?.workspaceId)

  const runningLink = (instanceId: string): TimeEntryLink | undefined =>
    runningEntry()?.links?.find((link) => link.instanceId === instanceId)
  /** The running entry's link to a connection, as a new activity is written over it. */
  const shownLink = (instanceId: string) => {
    const link = runningLink(instanceId)
    return link ? { target: targetOf(link), linkType: link.linkType } : null
  }
  const connection = (instanceId: string) => integrations.enabledWithIssueSearch.value.find((c) => c.instanceId === instanceId)
  const links = useEntryLinks({
    entries: () => {
      const entry = runningEntry()
      return entry ? [entry] : []
    },
    save,
  })

  // While the user chooses an activity, the resulting tag changes must not move activities.
  const choosing = { now: false }

  return {
    integrations,
    timer,
    form,
    save,
    choices,
    pendingLinks,
    pending: pendingLinks.pending,
    activities,
    activityTags,
    projectPrompt,
    open: useOpenLinkRows(),
    runningEntry,
    runningLink,
    shownLink,
    connection,
    links,
    choosing,
  }
}

export type TimerLinkState = ReturnType<typeof useTimerLinkState>

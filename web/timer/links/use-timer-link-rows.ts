// What the timer bar's link section shows: a row per connection that can link issues, with its current
// link (the running entry's, else the pending one), link mode and activity; a row opened loads its activities.
import { computed } from 'vue'
import { currentLinkOf } from './link-values'
import type { TimerLinkState } from './use-timer-link-state'

export function useTimerLinkRows(state: TimerLinkState) {
  const { integrations, choices, pending, activities, projectPrompt, open } = state

  const rows = computed(() =>
    integrations.enabledWithIssueSearch.value.map((c) => {
      const link = state.runningLink(c.instanceId) ?? pending.get(c.instanceId)
      const mode = choices.linkModes.get(c.instanceId) ?? 'issue'
      const activityId = choices.activityIds.get(c.instanceId) ?? null
      const current = currentLinkOf(link)
      return {
        connection: c,
        name: c.instanceName || c.adapterName,
        open: open.openRows.value.includes(c.instanceId),
        currentLink: current,
        linkLabel: current ? (mode === 'project' ? current.title : current.key) : '',
        linkMode: mode,
        activityId,
        activityLabel: activityId === null ? '' : (activities.activityName(c.instanceId, activityId) ?? String(activityId)),
        activities: activities.activityLists.get(c.instanceId) ?? [],
        externalProjectId: projectPrompt.externalProjectIdFor(c.instanceId),
      }
    }),
  )

  function toggleRow(instanceId: string): void {
    if (open.toggle(instanceId)) activities.loadActivities(instanceId)
  }

  /** Forgets open rows of connections that are gone, and loads the activities of those left. */
  async function preLoadActivities(): Promise<void> {
    for (const id of open.keepKnown((instanceId) => state.connection(instanceId) !== undefined)) activities.loadActivities(id)
  }

  return { rows, toggleRow, preLoadActivities }
}

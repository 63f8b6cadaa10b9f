// How the timer bar's link section follows the bar: it takes the activities and link modes of the running
// entry's links, a suggestion's links as pending links, links the waiting ones to a timer once it starts,
// and forgets every choice when the form is cleared.
import { nextTick } from 'vue'
import type { TimeEntry } from '../../core/time-entry-types'
import type { TimerSuggestion } from '../use-timer-suggestions'
import { activityForTags, activityNumber, assignSuggestionLinks, pendingLinkFrom, targetOf } from './link-values'
import type { TimerLinkState } from './use-timer-link-state'

export function useTimerLinkFollowing(state: TimerLinkState) {
  const { integrations, timer, choices, pending, pendingLinks, activities, activityTags, projectPrompt } = state

  function syncActivityIdsFromEntry(entry: TimeEntry | null): void {
    for (const link of entry?.links ?? []) {
      const key = link.instanceId ?? link.integrationId
      const activityId = activityNumber(link.activityId)
      if (activityId !== null) {
        choices.setActivity(key, activityId)
        activities.loadActivities(key)
      }
      choices.linkModes.set(key, link.linkType)
    }
  }

  function applyFromSuggestion(suggestion: TimerSuggestion): void {
    pending.clear()
    const assigned = assignSuggestionLinks(suggestion.links ?? [], integrations.enabledWithIssueSearch.value)
    for (const { instanceId, link } of assigned) {
      const activityId = activityNumber(link.activityId)
      pending.set(instanceId, pendingLinkFrom(state.connection(instanceId), instanceId, targetOf(link), link.linkType ?? 'issue', activityId))
    }
    void nextTick(() => {
      for (const { instanceId, link } of assigned) {
        choices.linkModes.set(instanceId, link.linkType ?? 'issue')
        const activityId =
          activityNumber(link.activityId) ?? activityForTags(integrations.getInstance(instanceId)?.tagMappings ?? {}, suggestion.tagIds)
        if (activityId !== null) {
          choices.setActivity(instanceId, activityId)
          activities.loadActivities(instanceId)
        }
      }
    })
  }

  async function applyPendingLinks(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<void> {
    if (!(await pendingLinks.linkTo(entry))) return
    await timer.fetchCurrent()
    syncActivityIdsFromEntry(state.runningEntry())
  }

  function clearPendingState(): void {
    choices.clear()
    pending.clear()
    activityTags.forget()
    projectPrompt.dismiss()
  }

  return { syncActivityIdsFromEntry, applyFromSuggestion, applyPendingLinks, clearPendingState }
}

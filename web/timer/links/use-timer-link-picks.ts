// The user's choices in a row of the timer bar's link section: an item picked or cleared, and an activity.
// Before a timer runs they wait as pending links; while one runs they are written to the running entry.
import { nextTick } from 'vue'
import type { LinkType } from '../../core/integration-types'
import { showToast } from '../../core/ui/toast'
import { failureText } from './failure-text'
import { pendingLinkFrom, type PickedItem } from './link-values'
import type { TimerLinkState } from './use-timer-link-state'

export function useTimerLinkPicks(state: TimerLinkState) {
  const { integrations, timer, form, choices, pending, activities, activityTags, projectPrompt, links, choosing } = state

  async function onLink(instanceId: string, type: LinkType, item: PickedItem | null): Promise<void> {
    choices.linkModes.set(instanceId, type)
    if (item && !choices.userChosen.has(instanceId) && !choices.activityIds.has(instanceId) && !choosing.now) {
      const fallback = integrations.defaultActivityFor(instanceId, form.projectId.value)
      if (fallback !== null) {
        choices.setActivity(instanceId, fallback)
        activities.loadActivities(instanceId)
        activityTags.apply(instanceId, fallback)
      }
    }
    if (!state.runningEntry()) {
      if (item) {
        const activityId = choices.activityIds.get(instanceId) ?? null
        pending.set(instanceId, pendingLinkFrom(state.connection(instanceId), instanceId, item, type, activityId))
        projectPrompt.applyPicked(instanceId, item, true)
      } else {
        pending.delete(instanceId)
        projectPrompt.dismiss()
      }
      return
    }
    try {
      if (item) {
        await links.link(instanceId, item, type, choices.activityIds.get(instanceId) ?? null, () => projectPrompt.applyPicked(instanceId, item, true))
      } else {
        await links.unlink(instanceId)
        projectPrompt.dismiss()
      }
      await timer.fetchCurrent()
    } catch (error) {
      showToast({ title: 'Failed to link', description: failureText(error), color: 'error' })
    }
  }

  async function onActivity(instanceId: string, activityId: number | null): Promise<void> {
    choosing.now = true
    try {
      if (activityId === null) choices.userChosen.delete(instanceId)
      else choices.userChosen.add(instanceId)
      choices.setActivity(instanceId, activityId)
      activityTags.apply(instanceId, activityId, {
        fromUser: true,
        activityName: activityId === null ? undefined : activities.activityName(instanceId, activityId),
      })
      const waiting = pending.get(instanceId)
      if (waiting) {
        const { activityId: _old, ...rest } = waiting
        pending.set(instanceId, activityId === null ? rest : { ...rest, activityId })
      }
      // The automatic tag is saved with it: otherwise the next re-read of the running entry would take it away again.
      if (state.runningEntry() && (await links.changeActivity(instanceId, activityId, state.shownLink(instanceId)))) {
        await timer.fetchCurrent()
      }
    } finally {
      await nextTick()
      choosing.now = false
    }
  }

  return { onLink, onActivity }
}

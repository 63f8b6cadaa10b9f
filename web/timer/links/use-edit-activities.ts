// Activities that follow the user's own tag and project edits of the timer form: the tags' mapped activity,
// else the running link's, else the connection's default. The form following the running entry moves none.
import { nextTick, onScopeDispose } from 'vue'
import { activityForTags, activityNumber } from './link-values'
import type { TimerLinkState } from './use-timer-link-state'

export function useEditActivities(state: TimerLinkState) {
  const { integrations, form, choices, pending, activities, activityTags, links, choosing } = state

  /** The activity the form's tags ask for, else the running link's, else the connection's default. */
  function resolvedActivity(instanceId: string): number | null {
    const mappings = integrations.getInstance(instanceId)?.tagMappings ?? {}
    return (
      activityForTags(mappings, form.tagIds.value) ??
      activityNumber(state.runningLink(instanceId)?.activityId) ??
      integrations.defaultActivityFor(instanceId, form.projectId.value)
    )
  }

  function onTagsEdited(): void {
    if (choosing.now) return
    for (const instanceId of state.open.openRows.value) {
      if (state.connection(instanceId)) choices.setActivity(instanceId, resolvedActivity(instanceId))
    }
  }

  async function onProjectEdited(): Promise<void> {
    if (choosing.now) return
    let tagsChanged = false
    let relinked = false
    const running = state.runningEntry() !== null
    for (const c of integrations.enabledWithIssueSearch.value) {
      if (!c.capabilities.canPushTime || choices.userChosen.has(c.instanceId)) continue
      const resolved = resolvedActivity(c.instanceId)
      if (resolved === null) continue
      const before = choices.activityIds.get(c.instanceId) ?? null
      choices.setActivity(c.instanceId, resolved)
      activities.loadActivities(c.instanceId)
      if (activityTags.apply(c.instanceId, resolved)) tagsChanged = true
      if (resolved === before) continue
      const waiting = pending.get(c.instanceId)
      if (waiting) pending.set(c.instanceId, { ...waiting, activityId: resolved })
      if (running && (await links.changeActivity(c.instanceId, resolved, state.shownLink(c.instanceId)))) relinked = true
    }
    if (tagsChanged && !relinked) await state.save()
  }

  // After the screen updates, as a watcher of the form would: an edit's own consequences are settled first.
  const stop = form.onEdit((field) => {
    if (field === 'tagIds') void nextTick(onTagsEdited)
    else if (field === 'projectId') void nextTick(onProjectEdited)
  })
  onScopeDispose(stop)
}

// The user's stored goals in the active workspace: loaded again on every switch, and every change sent to
// the workspace whose goals are on screen, through the line of its goal field. Call once per page (from
// setup) and hand the actions down.
import { computed } from 'vue'
import type { Goal, GoalRequest } from '@/core/goal-types'
import { instanceKind } from '@/core/latest-request'
import { fetchGoals } from '@/core/requests/goals'
import { removeGoalInLine, saveGoalHours, saveGoalInLine, type GoalHours, type GoalScope } from '@/core/lines/goals'
import { useScopedLoad } from '@/core/workspace-scope'
import { generalGoalOf, sameScope } from './goal-rows'

export function useGoals() {
  const scope = useScopedLoad<Goal[], 'goals'>({
    kind: instanceKind('goals'),
    key: () => 'goals',
    load: (_, ticket) => fetchGoals(ticket.workspaceId),
    failure: 'Failed to load goals',
  })
  const goals = computed<readonly Goal[]>(() => scope.data.value ?? [])

  /** Only goals on screen can be changed: nothing is sent while they load or after a failed load. */
  function shownWorkspace(): string {
    const workspaceId = scope.workspaceId.value
    if (scope.data.value === null || workspaceId === null) throw new Error('The goals are not loaded')
    return workspaceId
  }

  /** The stored goal of the scope takes the answer's place (or the answer joins the list). */
  const applyStored = (scopeOf: GoalScope) => (stored: Goal) =>
    scope.update((list) => {
      const index = list.findIndex((goal) => sameScope(goal, scopeOf))
      return index < 0 ? [...list, stored] : list.map((goal, i) => (i === index ? stored : goal))
    })

  const save = (request: GoalRequest): Promise<Goal> => saveGoalInLine(shownWorkspace(), request, applyStored(request))

  /** Saves the hours typed in the field of `goalScope`; `request` builds the goal from them. */
  const saveHours = (goalScope: GoalScope, stored: () => GoalHours, request: (hours: number | null | undefined) => GoalRequest) =>
    saveGoalHours(shownWorkspace(), goalScope, stored, request, applyStored(goalScope))

  /**
   * Removes the goal of the scope once the saves of its field before it have answered: the one stored by then
   * (a save before it may have added it), else the one on screen now.
   */
  function remove(goalScope: GoalScope): Promise<void> {
    const find = () => goals.value.find((goal) => sameScope(goal, goalScope))
    const shown = find()
    return removeGoalInLine(
      shownWorkspace(),
      goalScope,
      () => find() ?? shown,
      (id) => scope.update((list) => list.filter((goal) => goal.id !== id)),
    )
  }

  return {
    goals,
    loaded: computed(() => scope.data.value !== null),
    /** The workspace whose goals are on screen. */
    workspaceId: scope.workspaceId,
    loading: scope.loading,
    error: scope.error,
    dailyGoal: computed(() => generalGoalOf(goals.value, 'daily')),
    weeklyGoal: computed(() => generalGoalOf(goals.value, 'weekly')),
    save,
    saveHours,
    remove,
  }
}

export type GoalActions = Pick<ReturnType<typeof useGoals>, 'save'>

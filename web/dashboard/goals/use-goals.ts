// The user's stored goals in the active workspace: loaded again on every switch, and every change sent
// to the workspace whose goals are on screen. Call once per page (from setup) and hand the actions down.
import { computed } from 'vue'
import type { Goal, GoalRequest } from '@/core/goal-types'
import { instanceKind } from '@/core/latest-request'
import { deleteGoal, fetchGoals, saveGoal } from '@/core/requests/goals'
import { useScopedLoad, writeForWorkspace } from '@/core/workspace-scope'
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

  async function save(request: GoalRequest): Promise<Goal> {
    const { answer } = await writeForWorkspace(
      shownWorkspace(),
      (workspaceId) => saveGoal(workspaceId, request),
      (stored) =>
        scope.update((list) => {
          const index = list.findIndex((goal) => sameScope(goal, request))
          return index < 0 ? [...list, stored] : list.map((goal, i) => (i === index ? stored : goal))
        }),
    )
    return answer
  }

  async function remove(id: string): Promise<void> {
    await writeForWorkspace(
      shownWorkspace(),
      (workspaceId) => deleteGoal(workspaceId, id),
      () => scope.update((list) => list.filter((goal) => goal.id !== id)),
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
    remove,
  }
}

export type GoalActions = Pick<ReturnType<typeof useGoals>, 'save'>

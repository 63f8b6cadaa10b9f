// The user's goals with the service's progress figures in the active workspace. A failed reload keeps
// what was loaded before; only the newest load is applied, and only while its workspace is still active.
import { computed, shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { applyLatest } from '../../core/latest-request'
import { workspaceTicket } from '../../core/workspace-scope'
import type { GoalProgress } from './types'

export function useGoalProgress() {
  const goals = shallowRef<GoalProgress[]>([])

  async function load(): Promise<void> {
    const ticket = workspaceTicket()
    await applyLatest(
      'home-goal-progress',
      () => apiFetch<GoalProgress[]>('/api/goals/progress', { workspaceId: ticket.workspaceId }),
      (answer) => {
        if (ticket.stillActive()) goals.value = answer
      },
    ).catch(() => {
      // A failed load keeps the figures already shown.
    })
  }

  return { goals: computed(() => goals.value), load, clear: () => (goals.value = []) }
}

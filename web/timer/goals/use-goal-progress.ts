// The user's goals with the service's progress figures. A failed load keeps what was loaded before;
// only the newest load is applied, so a slow earlier answer never replaces a fresher one.
import { computed, shallowRef } from 'vue'
import { apiFetch } from '../../core/api'
import { applyLatest } from '../../core/latest-request'
import type { GoalProgress } from './types'

export function useGoalProgress() {
  const goals = shallowRef<GoalProgress[]>([])

  async function load(): Promise<void> {
    await applyLatest('home-goal-progress', () => apiFetch<GoalProgress[]>('/api/goals/progress'), (answer) => (goals.value = answer)).catch(() => {
      // A failed load keeps the figures already shown.
    })
  }

  return { goals: computed(() => goals.value), load }
}

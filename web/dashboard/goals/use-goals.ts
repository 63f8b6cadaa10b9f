// The user's stored goals in the active workspace: load, replace-or-create, remove.
import { computed, readonly } from 'vue'
import { apiFetch } from '@/core/api'
import { beginRequest } from '@/core/latest-request'
import { useState } from '@/core/state'
import { generalGoalOf, sameScope } from './goal-rows'
import type { Goal, GoalRequest } from './goal-types'

export function useGoals() {
  const goals = useState<Goal[]>('goals', () => [])
  const loading = useState('goals-loading', () => false)

  async function fetch(): Promise<void> {
    const isNewest = beginRequest('goals')
    loading.value = true
    let answer: Goal[] = []
    try {
      answer = (await apiFetch<Goal[]>('/api/goals')) ?? []
    } catch {
      answer = []
    }
    if (!isNewest()) return
    goals.value = answer
    loading.value = false
  }

  async function save(request: GoalRequest): Promise<Goal> {
    const stored = await apiFetch<Goal>('/api/goals', { method: 'POST', body: { ...request } })
    const index = goals.value.findIndex((goal) => sameScope(goal, request))
    goals.value = index < 0 ? [...goals.value, stored] : goals.value.map((goal, i) => (i === index ? stored : goal))
    return stored
  }

  async function remove(id: string): Promise<void> {
    await apiFetch(`/api/goals/${encodeURIComponent(id)}`, { method: 'DELETE' })
    goals.value = goals.value.filter((goal) => goal.id !== id)
  }

  return {
    goals: readonly(goals),
    loading: readonly(loading),
    dailyGoal: computed(() => generalGoalOf(goals.value, 'daily')),
    weeklyGoal: computed(() => generalGoalOf(goals.value, 'weekly')),
    fetch,
    save,
    remove,
  }
}

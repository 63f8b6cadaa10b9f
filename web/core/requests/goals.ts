// Every request about goals and the tracking streak, the one place their paths are written. A change names
// the workspace whose goals are on screen. Progress and streak are records of the pages that show them,
// which give their type.
import { apiFetch, type DataWorkspace } from '../api'
import type { Goal, GoalRequest } from '../goal-types'

const BASE = '/api/goals'

export async function fetchGoals(workspaceId: string | null): Promise<Goal[]> {
  return (await apiFetch<Goal[]>(BASE, { workspaceId })) ?? []
}

/** Stores a goal: the service replaces the one of the same period and scope, or adds it. */
export function saveGoal(workspaceId: DataWorkspace, request: GoalRequest): Promise<Goal> {
  return apiFetch<Goal>(BASE, { method: 'POST', body: { ...request }, workspaceId })
}

export function deleteGoal(workspaceId: DataWorkspace, id: string): Promise<void> {
  return apiFetch<void>(`${BASE}/${encodeURIComponent(id)}`, { method: 'DELETE', workspaceId })
}

export function fetchGoalProgress<T>(workspaceId: string | null): Promise<T> {
  return apiFetch<T>(`${BASE}/progress`, { workspaceId })
}

export function fetchCurrentStreak<T>(workspaceId: string | null): Promise<T> {
  return apiFetch<T>('/api/streak/current', { workspaceId })
}

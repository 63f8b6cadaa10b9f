// Which stored goals the goal settings show where, and how hours become seconds.
import type { Project, Tag } from '@/core/workspace-types'
import type { Goal, GoalPeriod, GoalRequest } from '@/core/goal-types'
import type { ScopeType, ScopedGoalRow } from './goal-types'

export function hoursToSeconds(hours: number): number {
  return Math.round(hours * 3600)
}

/** The number a field shows for a goal (27000 s → 7.5), or null without one. */
export function goalHours(goal: Goal | undefined): number | null {
  return goal ? goal.targetSeconds / 3600 : null
}

const isUnscoped = (goal: Goal) => !goal.projectId && !goal.tagId

export function generalGoalOf(goals: readonly Goal[], type: GoalPeriod): Goal | undefined {
  return goals.find((g) => g.type === type && g.active && isUnscoped(g) && g.billable === null)
}

export function billableGoalOf(goals: readonly Goal[], type: GoalPeriod): Goal | undefined {
  return goals.find((g) => g.type === type && g.active && isUnscoped(g) && g.billable === true)
}

/** Whether a stored goal is the one a request replaces (a missing value counts as null). */
export function sameScope(goal: Goal, request: Omit<GoalRequest, 'targetSeconds'>): boolean {
  return (
    goal.type === request.type &&
    (goal.projectId ?? null) === (request.projectId ?? null) &&
    (goal.tagId ?? null) === (request.tagId ?? null) &&
    (goal.billable ?? null) === (request.billable ?? null)
  )
}

/** Every goal with a project or tag, active or not, one row per scope in the order of its first goal. */
export function scopedRows(goals: readonly Goal[]): ScopedGoalRow[] {
  const rows = new Map<string, ScopedGoalRow>()
  for (const goal of goals) {
    if (isUnscoped(goal)) continue
    const scopeType = goal.projectId ? 'project' : 'tag'
    const scopeId = (goal.projectId ?? goal.tagId)!
    const key = `${scopeType}:${scopeId}`
    if (rows.has(key)) continue
    const ofScope = (type: GoalPeriod) =>
      goals.find((g) => g.type === type && g.projectId === goal.projectId && g.tagId === goal.tagId)
    rows.set(key, {
      key,
      label: goal.projectName || goal.tagName || 'Unknown',
      color: goal.projectColor || goal.tagColor || '#888',
      scopeType,
      scopeId,
      daily: ofScope('daily'),
      weekly: ofScope('weekly'),
    })
  }
  return [...rows.values()]
}

/** What the add form offers: projects that are not archived, or tags, that have no scoped row yet. */
export function addableScopes(type: ScopeType, projects: readonly Project[], tags: readonly Tag[], rows: readonly ScopedGoalRow[]) {
  const taken = new Set(rows.map((row) => row.key))
  const candidates = type === 'project' ? projects.filter((p) => !p.archived) : tags
  return candidates
    .filter((item) => !taken.has(`${type}:${item.id}`))
    .map((item) => ({ label: item.name, value: item.id, color: item.color }))
}

// Stored goals as the service keeps them, and the body that replaces or creates one.
import type { Id } from '@/core/time-entry-types'
import type { GoalPeriod } from '@/timer/goals/types'

export interface Goal {
  id: Id
  type: GoalPeriod
  targetSeconds: number
  projectId: Id | null
  tagId: Id | null
  /** true for a goal on billable time; null for one that ignores the billable flag. */
  billable: boolean | null
  active: boolean
  projectName: string
  tagName: string
  projectColor: string
  tagColor: string
}

export interface GoalRequest {
  type: GoalPeriod
  targetSeconds: number
  billable?: true
  projectId?: Id | null
  tagId?: Id | null
}

export type ScopeType = 'project' | 'tag'

/** One card of the scoped goals: a project or a tag with its daily and weekly goal. */
export interface ScopedGoalRow {
  key: string
  label: string
  color: string
  scopeType: ScopeType
  scopeId: Id
  daily: Goal | undefined
  weekly: Goal | undefined
}

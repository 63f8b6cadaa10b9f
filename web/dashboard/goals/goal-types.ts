// The goal settings' rows: a project's or a tag's daily and weekly goal.
import type { Goal } from '@/core/goal-types'
import type { Id } from '@/core/time-entry-types'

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

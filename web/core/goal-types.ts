// Stored goals as the service keeps them, and the body that replaces or creates one.
import type { Id } from './time-entry-types'

export type GoalPeriod = 'daily' | 'weekly'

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

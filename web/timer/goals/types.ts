// Goal progress and the tracking streak, as the service computes them for the active workspace.
import type { GoalPeriod } from '../../core/goal-types'
import type { Id } from '../../core/time-entry-types'

export interface GoalProgress {
  type: GoalPeriod
  projectId: Id | null
  tagId: Id | null
  billable: boolean | null
  /** Finished time the service counted in the current day or week; the running timer is added here. */
  currentSeconds: number
  targetSeconds: number
  projectName?: string
  projectColor?: string
  tagName?: string
  tagColor?: string
}

export interface Streak {
  /** Days in a row with tracked time, the current run. */
  streak: number
  longestStreak: number
  isNewPersonalBest: boolean
}

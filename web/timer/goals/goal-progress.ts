// How goals read on the home page: which one is a period's general goal, percentages, labels, order.
import { weekDayKeys } from '../../core/local-days'
import { toCalendarDate } from '../../core/time-format'
import type { GoalPeriod } from '../../core/goal-types'
import type { GoalProgress } from './types'

/** A goal on all of the user's time: no project, no tag, not only billable time. */
export function isGeneralGoal(goal: GoalProgress): boolean {
  return !goal.projectId && !goal.tagId && goal.billable !== true
}

export function generalGoal(goals: readonly GoalProgress[], period: GoalPeriod): GoalProgress | undefined {
  return goals.find((goal) => goal.type === period && isGeneralGoal(goal))
}

/** Billable, project and tag goals, daily ones first, each period in the given order. */
export function otherGoals(goals: readonly GoalProgress[]): GoalProgress[] {
  const others = goals.filter((goal) => !isGeneralGoal(goal))
  return [...others.filter((goal) => goal.type === 'daily'), ...others.filter((goal) => goal.type === 'weekly')]
}

/** Whole percent of the target; a target of 0 or less counts as met rather than dividing by zero. */
export function goalPercent(seconds: number, targetSeconds: number): number {
  if (!(targetSeconds > 0)) return 100
  return Math.round((seconds / targetSeconds) * 100)
}

export function goalReached(seconds: number, targetSeconds: number): boolean {
  return seconds >= targetSeconds
}

/** The bar's filled share: the percentage, kept within 0 to 100. */
export function barPercent(percent: number): number {
  return Math.max(0, Math.min(percent, 100))
}

export function goalLabel(goal: GoalProgress): string {
  if (goal.billable === true) return 'Billable'
  return goal.projectName || goal.tagName || 'Unknown'
}

export function goalColor(goal: GoalProgress): string {
  return goal.projectColor || goal.tagColor || '#888'
}

export function moreGoalsText(count: number): string {
  return ` ${count} more ${count === 1 ? 'goal' : 'goals'}`
}

/** Date keys of today's week, Monday to Sunday, in local time. */
export function weekDateKeys(now: Date): string[] {
  return weekDayKeys(toCalendarDate(now))
}

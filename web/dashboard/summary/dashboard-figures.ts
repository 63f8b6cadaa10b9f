// What the dashboard's cards say: goal lines, the streak's value and subtitle, the week's days.
import { goalPercent } from '@/timer/goals/goal-progress'
import type { GoalPeriod } from '@/core/goal-types'
import type { GoalProgress } from '@/timer/goals/types'
import { weekDayKeys } from '@/core/local-days'
import { formatHms, toCalendarDate, toDateKey } from '@/core/time-format'
import type { DayHours } from './summary-types'

const MILESTONES = [3, 7, 14, 30, 60, 90, 180, 365]
const WEEKDAY_LABELS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']

/** The first goal of the period on all time: no project, no tag, not only billable time. */
export function generalGoal(goals: readonly GoalProgress[], type: GoalPeriod): GoalProgress | undefined {
  return goals.find((g) => g.type === type && !g.projectId && !g.tagId && g.billable !== true)
}

export function goalLine(percent: number, targetSeconds: number): string {
  return `${Math.min(100, percent)}% of ${formatHms(targetSeconds)} goal`
}

export { goalPercent }

export function streakValue(streak: number): string {
  return `${streak} day${streak === 1 ? '' : 's'}`
}

export function streakSubtitle(streak: number, longestStreak: number, isNewPersonalBest: boolean): string {
  if (isNewPersonalBest && streak > 0) return 'New personal best!'
  const milestone = MILESTONES.find((m) => m > streak)
  if (milestone !== undefined && streak > 0) {
    const left = milestone - streak
    return `${left} ${left === 1 ? 'day' : 'days'} to ${milestone}-day milestone`
  }
  if (longestStreak > streak) return `Best: ${longestStreak} days`
  return ''
}

export interface WeekDay {
  label: string
  date: string
  value: number
  isToday: boolean
}

/** Monday to Sunday of the current local week with each day's total plus the running seconds counted on that day. */
export function weekDays(now: Date, dailyHours: readonly DayHours[], runningOn: (date: string) => number): WeekDay[] {
  const todayKey = toDateKey(now)
  const totals = new Map(dailyHours.map((d) => [d.date, Number(d.total)]))
  const dates = weekDayKeys(toCalendarDate(now))
  return WEEKDAY_LABELS.map((label, i) => {
    const date = dates[i]!
    const isToday = date === todayKey
    return { label, date, value: (totals.get(date) ?? 0) + runningOn(date), isToday }
  })
}

export interface ProjectShare {
  position: number
  name: string
  color: string
  total: number
  percent: number
}

export function projectShares(projects: ReadonlyArray<{ projectName: string | null; projectColor: string | null; total: number | string }>): ProjectShare[] {
  const sum = projects.reduce((total, p) => total + Number(p.total), 0)
  return projects.map((p, i) => ({
    position: i + 1,
    name: p.projectName || 'No project',
    color: p.projectColor || '#94a3b8',
    total: Number(p.total),
    percent: sum > 0 ? Math.round((Number(p.total) / sum) * 100) : 0,
  }))
}

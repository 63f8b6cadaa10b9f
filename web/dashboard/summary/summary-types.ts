// The dashboard's figures as the summary request answers them. Durations are whole seconds; a total may
// arrive as a decimal string and is read with Number() wherever it is summed or compared.
import type { Earning } from '@/core/money'
import type { GoalProgress } from '@/timer/goals/types'
import type { DayProjectTotal, DayTagTotal } from '@/reports/charts/chart-types'

export interface DayHours {
  date: string
  total: number | string
}

export interface ProjectTotal {
  projectId: string | null
  projectName: string | null
  projectColor: string | null
  total: number | string
}

export interface DashboardSummary {
  hoursToday: number
  hoursWeek: number
  hoursMonth: number
  billableToday: number
  billableWeek: number
  billableMonth: number
  earningsMonth: Earning[]
  dailyHours: DayHours[]
  billableDailyHours: DayHours[]
  byDayByProject: DayProjectTotal[]
  byDayByTag: DayTagTotal[]
  projectHours: ProjectTotal[]
  streak: number
  longestStreak: number
  isNewPersonalBest: boolean
  goals: GoalProgress[]
}

export function emptySummary(): DashboardSummary {
  return {
    hoursToday: 0, hoursWeek: 0, hoursMonth: 0, billableToday: 0, billableWeek: 0, billableMonth: 0,
    earningsMonth: [], dailyHours: [], billableDailyHours: [], byDayByProject: [], byDayByTag: [], projectHours: [],
    streak: 0, longestStreak: 0, isNewPersonalBest: false, goals: [],
  }
}

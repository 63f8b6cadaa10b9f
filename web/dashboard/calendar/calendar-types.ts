// Records of the calendar: the month's per-day figures.

export type CalendarView = 'month' | 'week' | 'day'

export interface CalendarDayProject {
  /** null for time without project. */
  name: string | null
  color: string | null
  duration: number
}

export interface CalendarDay {
  date: string
  totalDuration: number
  entryCount: number
  scheduledDuration: number
  scheduledCount: number
  projects: CalendarDayProject[]
  scheduledProjects: CalendarDayProject[]
}

export interface CalendarMonth {
  year: number
  month: number
  days: CalendarDay[]
}

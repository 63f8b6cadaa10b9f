// Records of the calendar: the month's per-day figures and planned entries (scheduled entries).
import type { Id } from '@/core/time-entry-types'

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

export interface ScheduledEntry {
  id: Id
  description: string
  projectId: Id | null
  project: { name: string; color: string } | null
  startTime: string
  endTime: string
  duration: number | null
}

export interface ScheduledEntryRequest {
  description: string
  projectId: Id | null
  startTime: string
  endTime: string
}

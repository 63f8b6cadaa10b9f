// What a month cell shows: up to three project chips (tracked first, then planned) and its totals line.
import { formatHms } from '@/core/time-format'
import type { CalendarDay } from './calendar-types'

export const FALLBACK_COLOR = '#94a3b8'
const MAX_CHIPS = 3

export interface DayChip {
  name: string
  color: string
  duration: number
  planned: boolean
}

export function dayChips(day: CalendarDay): { chips: DayChip[]; hidden: number } {
  const all: DayChip[] = [
    ...day.projects.map((p) => ({ name: p.name ?? 'No project', color: p.color || FALLBACK_COLOR, duration: p.duration, planned: false })),
    ...day.scheduledProjects.map((p) => ({ name: p.name ?? 'No project', color: p.color || FALLBACK_COLOR, duration: p.duration, planned: true })),
  ]
  return { chips: all.slice(0, MAX_CHIPS), hidden: Math.max(0, all.length - MAX_CHIPS) }
}

/** "2h 0m + 1h 0m planned"; empty for a day without any time. */
export function dayTotals(day: CalendarDay): string {
  const tracked = day.totalDuration > 0 ? formatHms(day.totalDuration) : ''
  if (day.scheduledDuration <= 0) return tracked
  return `${tracked ? `${tracked} + ` : ''}${formatHms(day.scheduledDuration)} planned`
}

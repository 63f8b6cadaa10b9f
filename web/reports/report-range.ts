// Local days of the report range: the request bounds, the calendar-day count and the date presets.
import { toDateKey } from '../core/time-format'
import { localMidnight } from './charts/daily-chart'

/** Local midnight at the start of `dateFrom` to 23:59:59.999 local time on `dateTo`, as ISO instants. */
export function reportBounds(dateFrom: string, dateTo: string): { from: string; to: string } {
  const end = localMidnight(dateTo)
  end.setHours(23, 59, 59, 999)
  return { from: localMidnight(dateFrom).toISOString(), to: end.toISOString() }
}

/** Whether the range ends before it starts (local days compare as text). */
export function rangeRefused(dateFrom: string, dateTo: string): boolean {
  return dateTo < dateFrom
}

/**
 * Calendar days from `dateFrom` to `dateTo`, both included, at least 1. Counted on the calendar, not in
 * 24-hour spans, so that a week across a daylight-saving change is 7 days.
 */
export function calendarDayCount(dateFrom: string, dateTo: string): number {
  const utcDay = (key: string) => {
    const [y, m, d] = key.split('-').map(Number)
    return Date.UTC(y!, m! - 1, d!)
  }
  return Math.max(1, Math.round((utcDay(dateTo) - utcDay(dateFrom)) / 86_400_000) + 1)
}

export function shiftDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days)
}

export interface DatePreset {
  label: string
  from: string
  to: string
}

/** The presets in their three groups, from today's local date. Weeks start on Monday. */
export function datePresets(now: Date): DatePreset[][] {
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate())
  const monday = shiftDays(today, today.getDay() === 0 ? -6 : 1 - today.getDay())
  const year = today.getFullYear()
  const month = today.getMonth()
  const preset = (label: string, from: Date, to: Date): DatePreset => ({ label, from: toDateKey(from), to: toDateKey(to) })
  return [
    [
      preset('Today', today, today),
      preset('Yesterday', shiftDays(today, -1), shiftDays(today, -1)),
      preset('Last 7 days', shiftDays(today, -6), today),
      preset('Last 30 days', shiftDays(today, -29), today),
    ],
    [
      preset('This week', monday, today),
      preset('Last week', shiftDays(monday, -7), shiftDays(monday, -1)),
      preset('This month', new Date(year, month, 1), today),
      preset('Last month', new Date(year, month - 1, 1), new Date(year, month, 0)),
    ],
    [preset('This year', new Date(year, 0, 1), today), preset('Last year', new Date(year - 1, 0, 1), new Date(year - 1, 11, 31))],
  ]
}

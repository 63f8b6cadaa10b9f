// Local days of the report range: the request bounds, the calendar-day count and the date presets.
import { dayStart, daysRange, monthStart, parseDateKey, weekStart } from '../core/local-days'
import { toCalendarDate, toDateKey } from '../core/time-format'

/** The first instant of `dateFrom` to the last millisecond of `dateTo`, as ISO instants. */
export function reportBounds(dateFrom: string, dateTo: string): { from: string; to: string } {
  return daysRange(parseDateKey(dateFrom), parseDateKey(dateTo))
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

/** The local day of `date` moved by `days`, as a key. */
export function shiftedDayKey(date: Date, days: number): string {
  return toDateKey(dayStart(toCalendarDate(date), days))
}

export interface DatePreset {
  label: string
  from: string
  to: string
}

/** The presets in their three groups, from today's local date. Weeks start on Monday. */
export function datePresets(now: Date): DatePreset[][] {
  const today = toCalendarDate(now)
  const day = (days: number) => dayStart(today, days)
  const week = (days: number) => weekStart(today, days)
  const month = (months: number) => monthStart(today, months)
  const year = (years: number) => monthStart({ ...today, month: 1 }, 12 * years)
  const dayBefore = (start: Date) => dayStart(toCalendarDate(start), -1)
  const preset = (label: string, from: Date, to: Date): DatePreset => ({ label, from: toDateKey(from), to: toDateKey(to) })
  return [
    [
      preset('Today', day(0), day(0)),
      preset('Yesterday', day(-1), day(-1)),
      preset('Last 7 days', day(-6), day(0)),
      preset('Last 30 days', day(-29), day(0)),
    ],
    [
      preset('This week', week(0), day(0)),
      preset('Last week', week(-7), week(-1)),
      preset('This month', month(0), day(0)),
      preset('Last month', month(-1), dayBefore(month(0))),
    ],
    [preset('This year', year(0), day(0)), preset('Last year', year(-1), dayBefore(year(0)))],
  ]
}

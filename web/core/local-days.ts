// Local calendar days and the instants they begin at: the one place that finds where a day, a week or a
// month begins, so that every screen's bounds agree, also on days whose clock skips midnight.
import { toCalendarDate, toDateKey, type CalendarDate } from './time-format'

/** The day a key written YYYY-MM-DD names. */
export function parseDateKey(key: string): CalendarDate {
  const [year, month, day] = key.split('-').map(Number)
  return { year: year!, month: month!, day: day! }
}

/**
 * The first instant of the local day `date` moved by `days` (which may overflow months and years). Where
 * the clock skips midnight, that is the instant it jumps to (01:00): the Date constructor reads a time the
 * clock skipped as the moment after the change, and a time it repeats as the first of the two.
 */
export function dayStart(date: CalendarDate, days = 0): Date {
  return new Date(date.year, date.month - 1, date.day + days)
}

/** The first instant of the local day a key names, moved by `days`. */
export function keyStart(key: string, days = 0): Date {
  return dayStart(parseDateKey(key), days)
}

/** Monday 0 … Sunday 6. */
export function weekdayIndex(date: CalendarDate): number {
  return (new Date(Date.UTC(date.year, date.month - 1, date.day)).getUTCDay() + 6) % 7
}

/** The first instant of the Monday of the week holding `date`, moved by `days`. */
export function weekStart(date: CalendarDate, days = 0): Date {
  return dayStart(date, days - weekdayIndex(date))
}

/** The first instant of the first day of the month holding `date`, moved by `months`. */
export function monthStart(date: CalendarDate, months = 0): Date {
  return dayStart({ year: date.year, month: date.month + months, day: 1 })
}

/** The calendar day `days` after `date`. */
export function addDays(date: CalendarDate, days: number): CalendarDate {
  return toCalendarDate(dayStart(date, days))
}

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate()
}

/** From `start` to the last millisecond before `next`, as ISO instants: a bound in whole seconds would drop an entry of the last second. */
function spanUntil(start: Date, next: Date): { from: string; to: string } {
  return { from: start.toISOString(), to: new Date(next.getTime() - 1).toISOString() }
}

/** The local days `first` to `last`, both whole. */
export function daysRange(first: CalendarDate, last: CalendarDate): { from: string; to: string } {
  return spanUntil(dayStart(first), dayStart(last, 1))
}

/** The whole local month holding `date`. */
export function monthRange(date: CalendarDate): { from: string; to: string } {
  return spanUntil(monthStart(date), monthStart(date, 1))
}

/** Monday to Sunday of the week holding `date`, as keys. */
export function weekDayKeys(date: CalendarDate): string[] {
  return Array.from({ length: 7 }, (_, i) => toDateKey(weekStart(date, i)))
}

// Days of a named IANA time zone, for figures bucketed in the user's days rather than the process's:
// the calendar day an instant falls on there, and the instant that day (or a later one) begins.
import { toDateKey } from './days.js'
import { badRequest } from './http.js'

export interface ZonedDate {
  year: number
  month: number
  day: number
}

const formats = new Map<string, Intl.DateTimeFormat>()

function formatOf(zone: string): Intl.DateTimeFormat {
  let format = formats.get(zone)
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    })
    formats.set(zone, format)
  }
  return format
}

export function isTimeZone(name: string): boolean {
  try {
    formatOf(name)
    return true
  } catch {
    return false
  }
}

/** The zone this process runs in: the days of a request that names none. */
export const processTimeZone = (): string => Intl.DateTimeFormat().resolvedOptions().timeZone

function wallClock(ms: number, zone: string) {
  const parts = Object.fromEntries(formatOf(zone).formatToParts(new Date(ms)).map((p) => [p.type, Number(p.value)]))
  return { year: parts.year!, month: parts.month!, day: parts.day!, hour: parts.hour!, minute: parts.minute!, second: parts.second! }
}

/** Milliseconds the zone's wall clock is ahead of UTC at an instant (whole seconds). */
function offsetAt(ms: number, zone: string): number {
  const w = wallClock(ms, zone)
  return Date.UTC(w.year, w.month - 1, w.day, w.hour, w.minute, w.second) - Math.floor(ms / 1000) * 1000
}

export function zonedDate(ms: number, zone: string): ZonedDate {
  const { year, month, day } = wallClock(ms, zone)
  return { year, month, day }
}

/** Monday 0 … Sunday 6 of a calendar date. */
export function weekdayOf(date: ZonedDate): number {
  return (new Date(Date.UTC(date.year, date.month - 1, date.day)).getUTCDay() + 6) % 7
}

/** The instant the day `date` plus `days` begins in the zone (days may overflow months and years). */
export function startOfZonedDay(date: ZonedDate, zone: string, days = 0): number {
  const wall = Date.UTC(date.year, date.month - 1, date.day + days)
  // The offset at the guessed instant, then at the instant it gives: right across a clock change.
  const first = wall - offsetAt(wall, zone)
  return wall - offsetAt(first, zone)
}

export function dateKeyOf(date: ZonedDate): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${date.year}-${pad(date.month)}-${pad(date.day)}`
}

export type DayKeyOf = (instant: number) => string

/** The `timeZone` a request names, checked; undefined when it names none. */
export function requestTimeZone(value: unknown): string | undefined {
  if (value === undefined || value === null || value === '') return undefined
  if (typeof value === 'string' && isTimeZone(value)) return value
  throw badRequest('timeZone must be an IANA time zone such as Europe/Prague')
}

/** The local day (YYYY-MM-DD) of an instant in the zone, or in the process zone without one. */
export function dayKeyIn(timeZone: string | undefined): DayKeyOf {
  if (timeZone === undefined) return (instant) => toDateKey(new Date(instant))
  return (instant) => dateKeyOf(zonedDate(instant, timeZone))
}

/** Calendar days from the day of `from` to the day of `to` (both included, at least 1). */
export function calendarDaysIn(dayKeyOf: DayKeyOf, from: number, to: number): number {
  const utc = (key: string) => Date.UTC(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)))
  return Math.max(1, Math.round((utc(dayKeyOf(to)) - utc(dayKeyOf(from))) / 86_400_000) + 1)
}

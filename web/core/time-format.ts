// Durations, times of day and dates as every screen shows them. Durations are whole seconds;
// instants are ISO 8601 texts or Date values; everything is read in the machine's local time.

export type Instant = string | Date

/** A day without time or zone; month is 1 to 12. */
export interface CalendarDate {
  year: number
  month: number
  day: number
}

function pad2(value: number): string {
  return String(value).padStart(2, '0')
}

function toDate(value: Instant): Date {
  return value instanceof Date ? value : new Date(value)
}

function splitSeconds(seconds: number): [number, number, number] {
  const total = Math.max(0, Math.floor(seconds))
  return [Math.floor(total / 3600), Math.floor((total % 3600) / 60), total % 60]
}

/** Short text such as "1h 5m": no zero hour or second, a zero minute only between an hour and no seconds. */
export function formatHms(seconds: number): string {
  const [h, m, s] = splitSeconds(seconds)
  const pieces: string[] = []
  if (h > 0) pieces.push(`${h}h`)
  if (m > 0 || (h > 0 && s === 0)) pieces.push(`${m}m`)
  if (s > 0) pieces.push(`${s}s`)
  return pieces.length ? pieces.join(' ') : '0m'
}

/** Clock text HH:MM:SS; hours are not wrapped at 24. */
export function formatDuration(seconds: number): string {
  return splitSeconds(seconds).map(pad2).join(':')
}

export function formatTime(value: Instant): string {
  return toDate(value).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit' })
}

export function formatDate(value: Instant): string {
  return toDate(value).toLocaleDateString(undefined, { weekday: 'short', month: 'short', day: 'numeric' })
}

export function isToday(value: Instant, now: Date = new Date()): boolean {
  const date = toDate(value)
  return (
    date.getDate() === now.getDate() && date.getMonth() === now.getMonth() && date.getFullYear() === now.getFullYear()
  )
}

/** "1h 30m billable", or the empty text when nothing was billable. */
export function formatBillable(seconds: number): string {
  return seconds > 0 ? `${formatHms(seconds)} billable` : ''
}

/** Local day written YYYY-MM-DD. */
export function toDateKey(value: Instant): string {
  const date = toDate(value)
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`
}

/** Local time of day HH:MM, 24-hour form. */
export function timeOfDay(value: Instant): string {
  const date = toDate(value)
  return `${pad2(date.getHours())}:${pad2(date.getMinutes())}`
}

export function secondsOfMinute(value: Instant): number {
  return toDate(value).getSeconds()
}

export function toCalendarDate(value: Instant): CalendarDate {
  const date = toDate(value)
  return { year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate() }
}

/** The local moment of a calendar date at a time text "HH:MM" or "HH:MM:SS", as an ISO instant in UTC. */
export function combineDateTime(date: CalendarDate, time: string): string {
  const [hours = 0, minutes = 0, seconds = 0] = time.split(':').map(Number)
  // setFullYear: the Date constructor reads a year below 100 as 19xx.
  const moment = new Date(2000, 0, 1)
  moment.setFullYear(date.year, date.month - 1, date.day)
  moment.setHours(hours, minutes, seconds, 0)
  return moment.toISOString()
}

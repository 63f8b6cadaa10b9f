// The date-time forms an import file may hold, read the same in every browser: ISO 8601 (with or
// without a zone) and the forms of the trackers' exports. Nothing here hands free text to Date.parse.
import type { DateOrder } from './types'

const ISO = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$/i
const SLASHED_DATE = /^(\d{1,2})\/(\d{1,2})\/(\d{4})$/
const DASHED_DATE = /^(\d{4})-(\d{2})-(\d{2})$/
const CLOCK_TIME = /^(\d{1,2}):(\d{2}):(\d{2})(?:\s*(AM|PM))?$/i

interface Parts {
  year: number
  month: number
  day: number
  hour: number
  minute: number
  second: number
  ms: number
}

/** The local moment of the parts; values beyond their range roll over as calendar arithmetic does. */
function localDate(p: Parts): Date {
  if (p.year >= 100) return new Date(p.year, p.month - 1, p.day, p.hour, p.minute, p.second, p.ms)
  // The Date constructor reads the years 0 to 99 as 1900 to 1999; setFullYear keeps them.
  const date = new Date(0)
  date.setFullYear(p.year, p.month - 1, p.day)
  date.setHours(p.hour, p.minute, p.second, p.ms)
  return date
}

function utcTime(p: Parts): number {
  if (p.year >= 100) return Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second, p.ms)
  const date = new Date(0)
  date.setUTCFullYear(p.year, p.month - 1, p.day)
  date.setUTCHours(p.hour, p.minute, p.second, p.ms)
  return date.getTime()
}

const DAYS_IN_MONTH = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

/** Minutes east of UTC of a zone designator ("Z", "+02:00", "-0530", "+01"). */
function zoneOffset(zone: string): number | null {
  if (zone.toUpperCase() === 'Z') return 0
  const hours = Number(zone.slice(1, 3))
  const minutes = zone.length > 3 ? Number(zone.slice(-2)) : 0
  if (hours > 23 || minutes > 59) return null
  return (zone[0] === '-' ? -1 : 1) * (hours * 60 + minutes)
}

/** The instant of an ISO 8601 date-time (local time when it has no zone), or null when it is not one. */
export function parseIsoDateTime(text: string): Date | null {
  const match = ISO.exec(text)
  if (!match) return null
  const [, year, month, day, hour, minute, second = '0', fraction = '', zone] = match
  const parts: Parts = {
    year: Number(year),
    month: Number(month),
    day: Number(day),
    hour: Number(hour),
    minute: Number(minute),
    second: Number(second),
    ms: Number(fraction.slice(0, 3).padEnd(3, '0')),
  }
  if (parts.month < 1 || parts.month > 12 || parts.hour > 23 || parts.minute > 59 || parts.second > 59) return null
  if (parts.day < 1 || parts.day > DAYS_IN_MONTH[parts.month - 1]!) return null
  if (parts.month === 2 && parts.day === 29 && !isLeapYear(parts.year)) return null
  if (zone === undefined) return localDate(parts)
  const offset = zoneOffset(zone)
  if (offset === null) return null
  return new Date(utcTime(parts) - offset * 60_000)
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0
}

/** A date and a time of day joined with "T" and read as a local date-time: its instant, or null. */
export function localDateTimeInstant(date: string, time: string): number | null {
  return parseIsoDateTime(`${date}T${time}`)?.getTime() ?? null
}

/** A date and a time of day joined with "T" and read as a local date-time, written as ISO UTC. */
export function parseLocalDateTime(date: string, time: string): string | null {
  const instant = localDateTimeInstant(date, time)
  return instant === null ? null : new Date(instant).toISOString()
}

/** Day first when a first number is above 12 or nothing decides; month first when only a second number is. */
export function detectDateOrder(dates: readonly string[]): DateOrder {
  let secondAbove12 = false
  for (const text of dates) {
    const match = SLASHED_DATE.exec(text)
    if (!match) continue
    if (Number(match[1]) > 12) return 'dmy'
    if (Number(match[2]) > 12) secondAbove12 = true
  }
  return secondAbove12 ? 'mdy' : 'dmy'
}

function readDate(text: string, order: DateOrder): { year: number; month: number; day: number } | null {
  const dashed = DASHED_DATE.exec(text)
  if (dashed) return { year: Number(dashed[1]), month: Number(dashed[2]), day: Number(dashed[3]) }
  const slashed = SLASHED_DATE.exec(text)
  if (!slashed) return null
  const [first, second] = [Number(slashed[1]), Number(slashed[2])]
  return order === 'dmy' ? { year: Number(slashed[3]), month: second, day: first } : { year: Number(slashed[3]), month: first, day: second }
}

/** The instant of a date and time of a tracker export (12- or 24-hour clock), or null. */
export function clockifyInstant(date: string, time: string, order: DateOrder = 'dmy'): number | null {
  if (date === '' || time === '') return null
  const day = readDate(date, order)
  if (!day || day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) return null
  const clock = CLOCK_TIME.exec(time)
  if (!clock) return null
  let hour = Number(clock[1])
  const meridiem = clock[4]?.toUpperCase()
  if (meridiem === 'PM' && hour !== 12) hour += 12
  if (meridiem === 'AM' && hour === 12) hour = 0
  return localDate({ ...day, hour, minute: Number(clock[2]), second: Number(clock[3]), ms: 0 }).getTime()
}

/** A date and time of a tracker export (12- or 24-hour clock) as an ISO UTC date-time, or null. */
export function parseClockifyDateTime(date: string, time: string, order: DateOrder = 'dmy'): string | null {
  const instant = clockifyInstant(date, time, order)
  return instant === null ? null : new Date(instant).toISOString()
}

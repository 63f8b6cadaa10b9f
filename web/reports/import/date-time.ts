// The date-time forms an import file may hold, read the same in every browser: ISO 8601 (with or
// without a zone) and the forms of the trackers' exports. Nothing here hands free text to Date.parse.
import type { DateOrder } from './types'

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

/** The number written by `count` digits at `at`, or -1 when one of them is not a digit. */
function digits(text: string, at: number, count: number): number {
  let value = 0
  for (let i = at; i < at + count; i++) {
    // Past the end charCodeAt gives NaN, which is no digit either.
    const digit = text.charCodeAt(i) - 48
    if (!(digit >= 0 && digit <= 9)) return -1
    value = value * 10 + digit
  }
  return value
}

const code = (text: string, at: number) => text.charCodeAt(at)
const [DASH, COLON, PLUS, DOT, COMMA_CODE] = ['-', ':', '+', '.', ','].map((c) => c.charCodeAt(0)) as [number, number, number, number, number]

/**
 * The instant (ms) of an ISO 8601 date-time, or null when it is not one: "YYYY-MM-DDTHH:MM", optional
 * ":SS" and a fraction after "." or ",", then "Z", "+HH", "+HHMM", "+HH:MM" (or "-"), or no zone for
 * local time. Read character by character, as a file of 100,000 rows holds 200,000 of them.
 */
export function isoInstant(text: string): number | null {
  const length = text.length
  if (length < 16 || code(text, 4) !== DASH || code(text, 7) !== DASH || code(text, 13) !== COLON) return null
  if ((code(text, 10) | 0x20) !== 0x74) return null // "T" or "t"
  const year = digits(text, 0, 4)
  const month = digits(text, 5, 2)
  const day = digits(text, 8, 2)
  const hour = digits(text, 11, 2)
  const minute = digits(text, 14, 2)
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return null
  if (day > DAYS_IN_MONTH[month - 1]! || (month === 2 && day === 29 && !isLeapYear(year))) return null
  let at = 16
  let second = 0
  let ms = 0
  if (code(text, at) === COLON) {
    second = digits(text, at + 1, 2)
    if (second < 0 || second > 59) return null
    at += 3
    const mark = code(text, at)
    if (mark === DOT || mark === COMMA_CODE) {
      const first = ++at
      while (at < length && digits(text, at, 1) >= 0) at++
      if (at === first) return null
      // Milliseconds: the first three digits, as many zeros added as are missing.
      const count = Math.min(at - first, 3)
      ms = digits(text, first, count) * 10 ** (3 - count)
    }
  }
  const parts = { year, month, day, hour, minute, second, ms }
  if (at === length) return localDate(parts).getTime()
  const sign = code(text, at)
  if ((sign | 0x20) === 0x7a) return at + 1 === length ? utcTime(parts) : null // "Z" or "z"
  if (sign !== PLUS && sign !== DASH) return null
  const zoneHours = digits(text, at + 1, 2)
  let zoneMinutes = 0
  at += 3
  if (at < length) {
    if (code(text, at) === COLON) at++
    zoneMinutes = digits(text, at, 2)
    at += 2
  }
  if (at !== length || zoneHours < 0 || zoneHours > 23 || zoneMinutes < 0 || zoneMinutes > 59) return null
  return utcTime(parts) - (sign === DASH ? -1 : 1) * (zoneHours * 60 + zoneMinutes) * 60_000
}

/** The instant of an ISO 8601 date-time (local time when it has no zone), or null when it is not one. */
export function parseIsoDateTime(text: string): Date | null {
  const instant = isoInstant(text)
  return instant === null ? null : new Date(instant)
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0
}

/** A date and a time of day joined with "T" and read as a local date-time: its instant, or null. */
export function localDateTimeInstant(date: string, time: string): number | null {
  return isoInstant(`${date}T${time}`)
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

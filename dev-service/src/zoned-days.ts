// Days of a named IANA time zone, for figures bucketed in the user's days rather than the process's:
// the calendar day an instant falls on there, and the instant that day (or a later one) begins.

interface ZonedDate {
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
const processTimeZone = (): string => Intl.DateTimeFormat().resolvedOptions().timeZone

function wallClock(ms: number, zone: string) {
  const parts = Object.fromEntries(formatOf(zone).formatToParts(new Date(ms)).map((p) => [p.type, Number(p.value)]))
  return { year: parts.year!, month: parts.month!, day: parts.day!, hour: parts.hour!, minute: parts.minute!, second: parts.second! }
}

/** Milliseconds the zone's wall clock is ahead of UTC at an instant (whole seconds), asked of Intl. */
function exactOffset(ms: number, zone: string): number {
  const w = wallClock(ms, zone)
  return Date.UTC(w.year, w.month - 1, w.day, w.hour, w.minute, w.second) - Math.floor(ms / 1000) * 1000
}

const DAY_MS = 86_400_000
// Per zone and UTC day: the offset when it holds all that day, else null. Intl is slow (tens of microseconds
// a call) and a report asks for the day of every entry, while offsets change only a few times a year.
const steadyOffsets = new Map<string, Map<number, number | null>>()

/** Milliseconds the zone's wall clock is ahead of UTC at an instant (whole seconds). */
function offsetAt(ms: number, zone: string): number {
  let days = steadyOffsets.get(zone)
  if (!days) steadyOffsets.set(zone, (days = new Map()))
  const day = Math.floor(ms / DAY_MS)
  let steady = days.get(day)
  if (steady === undefined) {
    const first = exactOffset(day * DAY_MS, zone)
    steady = first === exactOffset((day + 1) * DAY_MS - 1, zone) ? first : null
    days.set(day, steady)
  }
  return steady ?? exactOffset(ms, zone)
}

function zonedDate(ms: number, zone: string): ZonedDate {
  const wall = new Date(ms + offsetAt(ms, zone))
  return { year: wall.getUTCFullYear(), month: wall.getUTCMonth() + 1, day: wall.getUTCDate() }
}

/** Monday 0 … Sunday 6 of a calendar date. */
function weekdayOf(date: ZonedDate): number {
  return (new Date(Date.UTC(date.year, date.month - 1, date.day)).getUTCDay() + 6) % 7
}

/**
 * The instant the day `date` plus `days` begins in the zone (days may overflow months and years): its first
 * instant, which is not midnight where the clock skips midnight (01:00 then) or falls back across it.
 */
function startOfZonedDay(date: ZonedDate, zone: string, days = 0): number {
  const wall = Date.UTC(date.year, date.month - 1, date.day + days)
  const key = dateKeyOf(dateOfWall(wall))
  const begun = (instant: number) => dateKeyOf(zonedDate(instant, zone)) >= key
  // Where the clock would read midnight under the offset held before the day and the one held after it.
  const [early, late] = [wall - offsetAt(wall - DAY_MS, zone), wall - offsetAt(wall + DAY_MS, zone)].sort((a, b) => a - b) as [number, number]
  if (begun(early)) return early
  // Midnight fell in a clock change: the day begins at the change, found to the second between the two.
  let [before, after] = [early, late]
  while (after - before > 1000) {
    const middle = before + Math.floor((after - before) / 2000) * 1000
    if (begun(middle)) after = middle
    else before = middle
  }
  return after
}

function dateOfWall(wall: number): ZonedDate {
  const date = new Date(wall)
  return { year: date.getUTCFullYear(), month: date.getUTCMonth() + 1, day: date.getUTCDate() }
}

function dateKeyOf(date: ZonedDate): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${date.year}-${pad(date.month)}-${pad(date.day)}`
}

export type DayKeyOf = (instant: number) => string

/** The days of one zone: what every figure that counts days uses, so that all of a request's figures agree. */
export class Days {
  constructor(readonly zone: string) {}

  /** The local day (YYYY-MM-DD) of an instant. */
  readonly keyOf: DayKeyOf = (instant) => dateKeyOf(zonedDate(instant, this.zone))

  dateOf(instant: number): ZonedDate {
    return zonedDate(instant, this.zone)
  }

  /** The instant the day of `instant`, moved by `days`, begins. */
  dayStart(instant: number, days = 0): number {
    return startOfZonedDay(this.dateOf(instant), this.zone, days)
  }

  /** The instant the Monday of the week holding `instant`, moved by `days`, begins. */
  weekStart(instant: number, days = 0): number {
    const date = this.dateOf(instant)
    return startOfZonedDay(date, this.zone, days - weekdayOf(date))
  }

  /** The instant the first of the month holding `instant`, moved by `months`, begins. */
  monthStart(instant: number, months = 0): number {
    const { year, month } = this.dateOf(instant)
    return this.monthStartOf(year, month + months)
  }

  /** Whether `instant` lies in the month holding `of`: neither before its first day nor in a later month. */
  inMonthOf(of: number, instant: number): boolean {
    return instant >= this.monthStart(of) && instant < this.monthStart(of, 1)
  }

  /** The instant the first of a month (1 to 12; others roll into the next or previous years) begins. */
  monthStartOf(year: number, month: number): number {
    return startOfZonedDay({ year, month, day: 1 }, this.zone)
  }

  /** The instant a day named by its key, moved by `days`, begins. */
  keyStart(key: string, days = 0): number {
    return startOfZonedDay(parseKey(key), this.zone, days)
  }
}

/** The days of a request that names no zone: those of this process. */
export const processDays = (): Days => new Days(processTimeZone())

function parseKey(key: string): ZonedDate {
  return { year: Number(key.slice(0, 4)), month: Number(key.slice(5, 7)), day: Number(key.slice(8, 10)) }
}

/** The key of the calendar day `days` after the one a key names. */
export function addDaysToKey(key: string, days: number): string {
  const { year, month, day } = parseKey(key)
  const moved = new Date(Date.UTC(year, month - 1, day + days))
  return dateKeyOf({ year: moved.getUTCFullYear(), month: moved.getUTCMonth() + 1, day: moved.getUTCDate() })
}

/** Calendar days from the day of `from` to the day of `to` (both included, at least 1). */
export function calendarDaysIn(dayKeyOf: DayKeyOf, from: number, to: number): number {
  const utc = (key: string) => Date.UTC(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)))
  return Math.max(1, Math.round((utc(dayKeyOf(to)) - utc(dayKeyOf(from))) / 86_400_000) + 1)
}

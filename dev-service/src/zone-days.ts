// Calendar days in the user's IANA time zone, as requests that count or bound days name it; without a
// zone, days are those of the process zone.
import { toDateKey } from './days.js'
import { badRequest } from './http.js'

export type DayKeyOf = (instant: number) => string

const formatters = new Map<string, Intl.DateTimeFormat>()

function formatterFor(timeZone: string): Intl.DateTimeFormat {
  let formatter = formatters.get(timeZone)
  if (!formatter) {
    // en-CA writes dates as YYYY-MM-DD.
    formatter = new Intl.DateTimeFormat('en-CA', { timeZone, year: 'numeric', month: '2-digit', day: '2-digit' })
    formatters.set(timeZone, formatter)
  }
  return formatter
}

/** The `timeZone` a request names, checked; undefined when it names none. */
export function requestTimeZone(value: unknown): string | undefined {
  if (value === undefined || value === null || value === '') return undefined
  if (typeof value === 'string') {
    try {
      formatterFor(value)
      return value
    } catch {
      // falls through to the refusal
    }
  }
  throw badRequest('timeZone must be an IANA time zone such as Europe/Prague')
}

/** The local day (YYYY-MM-DD) of an instant in the zone, or in the process zone without one. */
export function dayKeyIn(timeZone: string | undefined): DayKeyOf {
  if (timeZone === undefined) return (instant) => toDateKey(new Date(instant))
  const formatter = formatterFor(timeZone)
  return (instant) => formatter.format(instant)
}

/** Calendar days from the day of `from` to the day of `to` (both included, at least 1). */
export function calendarDaysIn(dayKeyOf: DayKeyOf, from: number, to: number): number {
  const utc = (key: string) => Date.UTC(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)))
  return Math.max(1, Math.round((utc(dayKeyOf(to)) - utc(dayKeyOf(from))) / 86_400_000) + 1)
}

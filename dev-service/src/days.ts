// Calendar days in the process time zone (tests pin TZ): date keys, ISO instants, ranges, weeks starting on Monday.

const DATE_KEY = /^(\d{4})-(\d{2})-(\d{2})$/
// Date.parse alone also takes free text ("1", "May 1") and reads it as some instant nobody meant.
const ISO_DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?$/i

/** Whether a text is an ISO 8601 date-time (local when it names no zone). */
export function isIsoInstant(text: string): boolean {
  return ISO_DATE_TIME.test(text) && !Number.isNaN(Date.parse(text))
}

export function isDateKey(text: string): boolean {
  const m = DATE_KEY.exec(text)
  if (!m) return false
  const date = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]))
  return toDateKey(date) === text
}

export function toDateKey(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`
}

/** Local midnight of a date key. */
export function startOfDateKey(key: string): Date {
  const [y, m, d] = key.split('-').map(Number)
  return new Date(y!, m! - 1, d!)
}

export function startOfDay(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate())
}

export function startOfMonth(date: Date): Date {
  return new Date(date.getFullYear(), date.getMonth(), 1)
}

export function addDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days, date.getHours(), date.getMinutes(), date.getSeconds(), date.getMilliseconds())
}

/** Local midnight of the Monday of the week holding `date` (a Sunday belongs to the week begun six days earlier). */
export function startOfWeek(date: Date): Date {
  const day = startOfDay(date)
  const sinceMonday = (day.getDay() + 6) % 7
  return addDays(day, -sinceMonday)
}

/**
 * A range bound from a query: a date key (local midnight; an upper bound then covers that whole day)
 * or an ISO 8601 instant. Answers milliseconds, or undefined when absent.
 */
export function rangeBound(value: string | null, side: 'from' | 'to'): number | undefined {
  if (value === null || value === '') return undefined
  if (DATE_KEY.test(value)) {
    if (!isDateKey(value)) throw new RangeError(`${side} is not a calendar day`)
    const start = startOfDateKey(value)
    return side === 'from' ? start.getTime() : addDays(start, 1).getTime()
  }
  if (!isIsoInstant(value)) throw new RangeError(`${side} must be a date (YYYY-MM-DD) or an ISO 8601 instant`)
  const ms = Date.parse(value)
  return side === 'from' ? ms : ms + 1
}

// Calendar days as texts and range bounds from a query. Which instant a day begins at depends on the
// caller's zone (see zoned-days): a date key bound is read in the days of the request.
import { addDaysToKey, type Days } from './zoned-days.js'

const DATE_KEY = /^(\d{4})-(\d{2})-(\d{2})$/
// Date.parse alone also takes free text ("1", "May 1") and reads it as some instant nobody meant.
const ISO_DATE_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?$/i

/** Whether a text is an ISO 8601 date-time (local when it names no zone). */
export function isIsoInstant(text: string): boolean {
  return ISO_DATE_TIME.test(text) && !Number.isNaN(Date.parse(text))
}

/** Whether a text is a day written YYYY-MM-DD that exists in the calendar. */
export function isDateKey(text: string): boolean {
  return DATE_KEY.test(text) && addDaysToKey(text, 0) === text
}

/**
 * A range bound from a query: a date key (the start of that day in `days`; an upper bound then covers that
 * whole day) or an ISO 8601 instant. Answers milliseconds, or undefined when absent.
 */
export function rangeBound(value: string | null, side: 'from' | 'to', days: Days): number | undefined {
  if (value === null || value === '') return undefined
  if (DATE_KEY.test(value)) {
    if (!isDateKey(value)) throw new RangeError(`${side} is not a calendar day`)
    return days.keyStart(value, side === 'from' ? 0 : 1)
  }
  if (!isIsoInstant(value)) throw new RangeError(`${side} must be a date (YYYY-MM-DD) or an ISO 8601 instant`)
  const ms = Date.parse(value)
  return side === 'from' ? ms : ms + 1
}

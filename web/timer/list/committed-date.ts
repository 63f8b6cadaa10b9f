// What a date field may save: a complete, real calendar day within the years the service keeps.
import { daysInMonth } from '../../core/local-days'
import type { CalendarDate } from '../../core/time-format'

const EARLIEST_YEAR = 1970
const LATEST_YEAR = 2099

/** The day a date field's value (YYYY-MM-DD) names, or null for a partial, unreal or out-of-range one. */
export function committedDate(text: string): CalendarDate | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text)
  if (!match) return null
  const [year, month, day] = match.slice(1).map(Number)
  if (year < EARLIEST_YEAR || year > LATEST_YEAR || month < 1 || month > 12) return null
  if (day < 1 || day > daysInMonth(year, month)) return null
  return { year, month, day }
}

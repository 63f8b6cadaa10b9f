// The local day (YYYY-MM-DD) of many instants, as a report meets them: each local day's bounds are
// computed once and found again by the UTC day an instant falls in, so most instants need no calendar
// arithmetic. Exact in every zone: a day of 23 or 25 hours keeps its own bounds.
import { dayStart } from '../core/local-days'
import { toCalendarDate, toDateKey } from '../core/time-format'

const DAY_MS = 86_400_000

interface LocalDay {
  start: number
  end: number
  key: string
}

function localDayOf(ms: number): LocalDay {
  const moment = new Date(ms)
  const date = toCalendarDate(moment)
  return { start: dayStart(date).getTime(), end: dayStart(date, 1).getTime(), key: toDateKey(moment) }
}

/** A reader of local days for one pass over a list; it remembers the days it met. */
export function localDayReader(): (instant: string) => string {
  // Local days that overlap each UTC day (at most a few).
  const byUtcDay = new Map<number, LocalDay[]>()
  return (instant) => {
    const ms = Date.parse(instant)
    const utcDay = Math.floor(ms / DAY_MS)
    const known = byUtcDay.get(utcDay)
    if (known) {
      for (const day of known) if (ms >= day.start && ms < day.end) return day.key
    }
    const day = localDayOf(ms)
    if (known) known.push(day)
    else byUtcDay.set(utcDay, [day])
    return day.key
  }
}

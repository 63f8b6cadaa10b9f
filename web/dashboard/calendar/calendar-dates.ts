// Calendar arithmetic of the calendar page: month steps, the month grid, period labels, form instants.
// Where days, weeks and months begin is core's (local-days).
import { addDays, dayStart, daysInMonth, monthStart, parseDateKey, weekdayIndex, weekStart } from '@/core/local-days'
import { combineDateTime, timeOfDay, toCalendarDate, toDateKey, type CalendarDate } from '@/core/time-format'
import type { CalendarDay, CalendarView } from './calendar-types'

export function keyOf(date: CalendarDate): string {
  return toDateKey(dayStart(date))
}

export function mondayOf(date: CalendarDate): CalendarDate {
  return toCalendarDate(weekStart(date))
}

/** One month back or forward; the day stays, except where the target month is shorter (31 Jan → 28/29 Feb). */
export function stepMonth(date: CalendarDate, delta: number): CalendarDate {
  const { year, month } = toCalendarDate(monthStart(date, delta))
  return { year, month, day: Math.min(date.day, daysInMonth(year, month)) }
}

/** The selected day after a previous/next press in a view. */
export function stepPeriod(view: CalendarView, date: CalendarDate, delta: 1 | -1): CalendarDate {
  if (view === 'month') return stepMonth(date, delta)
  if (view === 'week') return addDays(mondayOf(date), 7 * delta)
  return addDays(date, delta)
}

export interface MonthCell {
  date: string
  inMonth: boolean
  isToday: boolean
  day: CalendarDay | null
}

function emptyDay(date: string): CalendarDay {
  return { date, totalDuration: 0, entryCount: 0, scheduledDuration: 0, scheduledCount: 0, projects: [], scheduledProjects: [] }
}

/** Leading days of the month before (from Monday), the month's days, trailing days until the last row is full. */
export function monthCells(year: number, month: number, days: readonly CalendarDay[], todayKey: string): MonthCell[] {
  const first = { year, month, day: 1 }
  const byDate = new Map(days.map((d) => [d.date, d]))
  const cells: MonthCell[] = []
  const leading = weekdayIndex(first)
  const count = daysInMonth(year, month)
  const total = Math.ceil((leading + count) / 7) * 7
  for (let i = 0; i < total; i++) {
    const date = keyOf(addDays(first, i - leading))
    const inMonth = i >= leading && i < leading + count
    cells.push({ date, inMonth, isToday: date === todayKey, day: inMonth ? (byDate.get(date) ?? emptyDay(date)) : null })
  }
  return cells
}

export function periodLabel(view: CalendarView, date: CalendarDate): string {
  if (view === 'month') return dayStart(date).toLocaleDateString(undefined, { month: 'long', year: 'numeric' })
  if (view === 'day') return dayStart(date).toLocaleDateString(undefined, { weekday: 'short', month: 'short', day: 'numeric', year: 'numeric' })
  const monday = mondayOf(date)
  const sunday = addDays(monday, 6)
  const start = dayStart(monday).toLocaleDateString(undefined, { month: 'short', day: 'numeric' })
  const end = dayStart(sunday).toLocaleDateString(undefined, monday.month === sunday.month ? { day: 'numeric' } : { month: 'short', day: 'numeric' })
  return `${start} – ${end}, ${sunday.year}`
}

/** The instant of a local day at a clock time "HH:MM", with 0 seconds. */
export function instantAt(dateKey: string, time: string): string {
  return combineDateTime(parseDateKey(dateKey), time)
}

/**
 * The instant a form's day and "HH:MM" stand for. A time left as it was keeps the stored instant, seconds
 * included: the form shows whole minutes, and an unrelated change must not round the time.
 */
export function formInstant(dateKey: string, time: string, stored?: string): string {
  if (stored !== undefined && toDateKey(stored) === dateKey && timeOfDay(stored) === time) return stored
  return instantAt(dateKey, time)
}

/** "HH:00" for a whole hour. */
export function hourText(hour: number): string {
  return `${String(hour).padStart(2, '0')}:00`
}

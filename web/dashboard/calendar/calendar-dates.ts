// Calendar arithmetic in local time: date keys, Monday weeks, month steps, the month grid, period labels.
import { combineDateTime, timeOfDay, toDateKey, type CalendarDate } from '@/core/time-format'
import type { CalendarDay, CalendarView } from './calendar-types'

export function dateOf(key: string): CalendarDate {
  const [year, month, day] = key.split('-').map(Number)
  return { year: year!, month: month!, day: day! }
}

export function keyOf(date: CalendarDate): string {
  return toDateKey(new Date(date.year, date.month - 1, date.day))
}

function localDate(date: CalendarDate): Date {
  return new Date(date.year, date.month - 1, date.day)
}

export function addDays(date: CalendarDate, days: number): CalendarDate {
  const d = localDate(date)
  return dateOf(toDateKey(new Date(d.getFullYear(), d.getMonth(), d.getDate() + days)))
}

/**
 * The instants from the local midnight starting `first` to the last millisecond before the day after `last`
 * begins: a bound in whole seconds would drop an entry started in the day's last second.
 */
export function daysRange(first: CalendarDate, last: CalendarDate): { from: string; to: string } {
  const end = new Date(last.year, last.month - 1, last.day + 1).getTime() - 1
  return { from: localDate(first).toISOString(), to: new Date(end).toISOString() }
}

export function daysInMonth(year: number, month: number): number {
  return new Date(year, month, 0).getDate()
}

/** Monday 0 … Sunday 6. */
function weekdayIndex(date: CalendarDate): number {
  return (localDate(date).getDay() + 6) % 7
}

export function mondayOf(date: CalendarDate): CalendarDate {
  return addDays(date, -weekdayIndex(date))
}

/** One month back or forward; the day stays, except where the target month is shorter (31 Jan → 28/29 Feb). */
export function stepMonth(date: CalendarDate, delta: number): CalendarDate {
  const first = new Date(date.year, date.month - 1 + delta, 1)
  const year = first.getFullYear()
  const month = first.getMonth() + 1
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
  if (view === 'month') return localDate(date).toLocaleDateString(undefined, { month: 'long', year: 'numeric' })
  if (view === 'day') return localDate(date).toLocaleDateString(undefined, { weekday: 'short', month: 'short', day: 'numeric', year: 'numeric' })
  const monday = mondayOf(date)
  const sunday = addDays(monday, 6)
  const start = localDate(monday).toLocaleDateString(undefined, { month: 'short', day: 'numeric' })
  const end = localDate(sunday).toLocaleDateString(undefined, monday.month === sunday.month ? { day: 'numeric' } : { month: 'short', day: 'numeric' })
  return `${start} – ${end}, ${sunday.year}`
}

/** The instant of a local day at a clock time "HH:MM", with 0 seconds. */
export function instantAt(dateKey: string, time: string): string {
  return combineDateTime(dateOf(dateKey), time)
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

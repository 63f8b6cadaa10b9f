// How much of a day, week or month the running timer has covered so far.
import { useState } from '../core/state'
import { dayStart, monthStart, weekStart } from '../core/local-days'
import { toCalendarDate, toDateKey } from '../core/time-format'
import type { Id, RunningTimer, TimeEntry } from '../core/time-entry-types'

export type Period = 'daily' | 'weekly' | 'monthly'

export interface RunningFilter {
  workspaceId?: Id | null
  projectId?: Id | null
  tagId?: Id | null
  billable?: boolean | null
}

function matches(entry: TimeEntry, filter: RunningFilter): boolean {
  if (filter.workspaceId != null && filter.workspaceId !== entry.workspaceId) return false
  if (filter.projectId != null && filter.projectId !== entry.projectId) return false
  if (filter.tagId != null && !entry.timeEntryTags.some((item) => item.tag.id === filter.tagId)) return false
  if (filter.billable != null && filter.billable !== (entry.billable ?? true)) return false
  return true
}

/** The first instant of the period that contains `moment`; weeks begin on Monday. */
export function periodStart(period: Period, moment: Date): Date {
  const day = toCalendarDate(moment)
  if (period === 'weekly') return weekStart(day)
  if (period === 'monthly') return monthStart(day)
  return dayStart(day)
}

export function useRunningSeconds() {
  const currentEntry = useState<RunningTimer>('timer-current', () => null)
  const elapsed = useState('timer-elapsed', () => 0)

  function runningEntry(filter: RunningFilter): TimeEntry | null {
    const entry = currentEntry.value
    return entry && matches(entry, filter) ? entry : null
  }

  /** The running seconds when the whole run lies in the current period; a run that crossed into it counts 0. */
  function runningSeconds(period: Period, filter: RunningFilter = {}): number {
    const entry = runningEntry(filter)
    if (!entry) return 0
    const start = new Date(entry.startTime)
    const now = new Date(start.getTime() + elapsed.value * 1000)
    return start < periodStart(period, now) ? 0 : elapsed.value
  }

  function runningSecondsOnDate(dateKey: string, filter: RunningFilter = {}): number {
    const entry = runningEntry(filter)
    return entry && toDateKey(entry.startTime) === dateKey ? elapsed.value : 0
  }

  return { runningSeconds, runningSecondsOnDate }
}

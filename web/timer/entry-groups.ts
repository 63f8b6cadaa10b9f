// The time-entry list's shape: entries grouped by local day, and within a day merged when they agree
// in description, project, tags, billable flag and links. Pure, so the running tick never rebuilds it.
import { toDateKey } from '../core/time-format'
import type { TimeEntry } from '../core/time-entry-types'

/** Entries of one day that look the same; shown as one row that expands. */
export interface MergedGroup {
  key: string
  /** The identifiers of its entries joined with ",": changes whenever its members change. */
  stableKey: string
  entries: TimeEntry[]
  totalDuration: number
  firstStartTime: string
  lastEndTime: string | null
}

export interface DayGroup {
  /** The `startTime` of the day's first entry in list order. */
  date: string
  dateKey: string
  /** Sum of the listed entries' durations; the list may replace it by the service's day total. */
  totalDuration: number
  groups: MergedGroup[]
}

export function mergeKey(entry: TimeEntry): string {
  const tagIds = (entry.timeEntryTags ?? []).map((item) => String(item.tag.id)).sort()
  const links = (entry.links ?? [])
    .map((link) => [link.instanceId ?? '', link.externalIssueId ?? '', link.activityId ?? ''].join(':'))
    .sort()
  return [
    entry.description ?? '',
    entry.projectId ?? '',
    tagIds.join(','),
    String(entry.billable ?? true),
    links.join(','),
  ].join('::')
}

export function groupEntriesByDay(entries: readonly TimeEntry[]): DayGroup[] {
  const days: DayGroup[] = []
  const dayByKey = new Map<string, { day: DayGroup; groups: Map<string, MergedGroup> }>()

  for (const entry of entries) {
    const dateKey = toDateKey(entry.startTime)
    let slot = dayByKey.get(dateKey)
    if (!slot) {
      slot = { day: { date: entry.startTime, dateKey, totalDuration: 0, groups: [] }, groups: new Map() }
      dayByKey.set(dateKey, slot)
      days.push(slot.day)
    }
    const duration = entry.duration ?? 0
    slot.day.totalDuration += duration

    // A running entry stands alone: merged, its end and time would read as those of the finished ones.
    const key = entry.endTime ? `${dateKey}::${mergeKey(entry)}` : `${dateKey}::running::${entry.id}`
    const group = slot.groups.get(key)
    if (!group) {
      const created: MergedGroup = {
        key,
        stableKey: '',
        entries: [entry],
        totalDuration: duration,
        firstStartTime: entry.startTime,
        lastEndTime: entry.endTime ?? null,
      }
      slot.groups.set(key, created)
      slot.day.groups.push(created)
      continue
    }
    group.entries.push(entry)
    group.totalDuration += duration
    if (entry.startTime < group.firstStartTime) group.firstStartTime = entry.startTime
    if (entry.endTime && (group.lastEndTime === null || entry.endTime > group.lastEndTime)) {
      group.lastEndTime = entry.endTime
    }
  }

  for (const day of days) {
    for (const group of day.groups) group.stableKey = group.entries.map((entry) => String(entry.id)).join(',')
  }
  return days
}

/**
 * A day's shown total: the service's total for the day when it has one (entries on other pages count
 * there too), else the listed sum; plus what the running timer has tracked on that day.
 */
export function dayTotal(
  day: DayGroup,
  dailyTotals: Readonly<Record<string, number>> | undefined,
  runningSecondsOnDate: (dateKey: string) => number = () => 0,
): number {
  const base = dailyTotals && day.dateKey in dailyTotals ? dailyTotals[day.dateKey] : day.totalDuration
  return base + runningSecondsOnDate(day.dateKey)
}

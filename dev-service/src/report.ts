// The detailed report of a user's entries in a range: totals, earnings per currency, and the
// per-project, per-tag and per-day lists. Days are the user's days (see zoned-days).
import { durationOf } from './entries.js'
import { Earnings, entryEarning } from './rates.js'
import type { Store, TimeEntry } from './store.js'
import type { DayKeyOf } from './zoned-days.js'

/** Seconds an entry counts in a report: a running entry counts nothing. */
export function reportSeconds(entry: TimeEntry): number {
  return durationOf(entry) ?? 0
}

/** Sums seconds per key in first-met order; `describe` gives the other fields of a new row. */
class Totals<Row> {
  private rows = new Map<string, Row & { totalDuration: number; entryCount: number }>()

  add(key: string, seconds: number, describe: () => Row): void {
    let row = this.rows.get(key)
    if (!row) {
      row = { ...describe(), totalDuration: 0, entryCount: 0 }
      this.rows.set(key, row)
    }
    row.totalDuration += seconds
    row.entryCount += 1
  }

  /** Largest first; ties keep first-met order (the sort is stable). */
  largestFirst() {
    return [...this.rows.values()].sort((a, b) => b.totalDuration - a.totalDuration)
  }

  /** By day ascending, then largest first. */
  byDayThenLargest(dayOf: (row: Row) => string) {
    return [...this.rows.values()].sort((a, b) => (dayOf(a) === dayOf(b) ? b.totalDuration - a.totalDuration : dayOf(a) < dayOf(b) ? -1 : 1))
  }
}

function projectOf(store: Store, entry: TimeEntry) {
  const project = entry.projectId ? store.projects.get(entry.projectId) : undefined
  return { projectId: project?.id ?? null, projectName: project?.name ?? null, projectColor: project?.color ?? null }
}

function tagsOf(store: Store, entry: TimeEntry) {
  return entry.tagIds.flatMap((id) => {
    const tag = store.tags.get(id)
    return tag ? [{ tagId: tag.id, tagName: tag.name, tagColor: tag.color }] : []
  })
}

/** Every figure of the report over the given entries, for a range of `days` calendar days counted as `dayKeyOf` counts them. */
export function reportFigures(store: Store, entries: readonly TimeEntry[], days: number, dayKeyOf: DayKeyOf) {
  // Oldest first, so that first-met order (the tie-break) follows time.
  const ordered = [...entries].sort((a, b) => Date.parse(a.startTime) - Date.parse(b.startTime))
  const byProject = new Totals<ReturnType<typeof projectOf>>()
  const byTag = new Totals<ReturnType<typeof tagsOf>[number]>()
  const byDay = new Totals<{ date: string }>()
  const byDayByProject = new Totals<ReturnType<typeof projectOf> & { date: string }>()
  const byDayByTag = new Totals<ReturnType<typeof tagsOf>[number] & { date: string }>()
  const earnings = new Earnings()
  let totalDuration = 0
  let billableDuration = 0
  for (const entry of ordered) {
    const seconds = reportSeconds(entry)
    const date = dayKeyOf(Date.parse(entry.startTime))
    const project = projectOf(store, entry)
    const projectKey = project.projectId ?? ''
    totalDuration += seconds
    if (entry.billable) billableDuration += seconds
    earnings.add(entryEarning(store, entry, dayKeyOf))
    byProject.add(projectKey, seconds, () => project)
    byDay.add(date, seconds, () => ({ date }))
    byDayByProject.add(`${date}|${projectKey}`, seconds, () => ({ date, ...project }))
    for (const tag of tagsOf(store, entry)) {
      byTag.add(tag.tagId, seconds, () => tag)
      byDayByTag.add(`${date}|${tag.tagId}`, seconds, () => ({ date, ...tag }))
    }
  }
  const dropCount = <T extends { entryCount: number }>({ entryCount: _, ...row }: T) => row
  return {
    summary: { totalDuration, billableDuration, entryCount: entries.length, avgPerDay: Math.round(totalDuration / days), earnings: earnings.list() },
    byProject: byProject.largestFirst(),
    byTag: byTag.largestFirst(),
    byDay: byDay.byDayThenLargest((r) => r.date).map(dropCount),
    byDayByProject: byDayByProject.byDayThenLargest((r) => r.date).map(dropCount),
    byDayByTag: byDayByTag.byDayThenLargest((r) => r.date).map(dropCount),
  }
}

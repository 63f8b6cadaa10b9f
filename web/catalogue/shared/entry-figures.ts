// Figures of an overview tab from the service's entry pages: sums of seconds and the latest entries.
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'

/** The entries summed, and their seconds: one read makes all three, so that they always agree. */
export interface Seconds {
  count: number
  total: number
  billable: number
}

export const noSeconds = (): Seconds => ({ count: 0, total: 0, billable: 0 })

/** Adds the entries and their seconds to `sum` (a missing duration counts 0); billable only where `billable` is true. */
export function addSeconds(sum: Seconds, entries: ReadonlyArray<Pick<TimeEntry, 'duration' | 'billable'>>): Seconds {
  for (const entry of entries) {
    const seconds = entry.duration ?? 0
    sum.count += 1
    sum.total += seconds
    if (entry.billable === true) sum.billable += seconds
  }
  return sum
}

/** Two sums as one. */
export const plusSeconds = (a: Seconds, b: Seconds): Seconds => ({ count: a.count + b.count, total: a.total + b.total, billable: a.billable + b.billable })

/** The latest `count` entries over several pages, latest start first. */
export function latestEntries(pages: readonly TimeEntryPage[], count: number): TimeEntry[] {
  const entries = pages.flatMap((page) => page.entries).sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime))
  return entries.slice(0, count)
}

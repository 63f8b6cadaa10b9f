// Figures of an overview tab from the service's entry pages: sums of seconds and the latest entries.
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'

export interface Seconds {
  total: number
  billable: number
}

export const noSeconds = (): Seconds => ({ total: 0, billable: 0 })

/** Adds the entries' seconds to `sum` (a missing duration counts 0); billable only where `billable` is true. */
export function addSeconds(sum: Seconds, entries: readonly TimeEntry[]): Seconds {
  for (const entry of entries) {
    const seconds = entry.duration ?? 0
    sum.total += seconds
    if (entry.billable === true) sum.billable += seconds
  }
  return sum
}

/** Two sums as one. */
export const plusSeconds = (a: Seconds, b: Seconds): Seconds => ({ total: a.total + b.total, billable: a.billable + b.billable })

/** The latest `count` entries over several pages, latest start first, and the pages' summed totals. */
export function mergePages(pages: readonly TimeEntryPage[], count: number): { entries: TimeEntry[]; total: number } {
  const entries = pages.flatMap((page) => page.entries).sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime))
  return { entries: entries.slice(0, count), total: pages.reduce((sum, page) => sum + page.total, 0) }
}

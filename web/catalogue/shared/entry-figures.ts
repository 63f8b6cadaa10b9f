// Figures of an overview tab from the service's entry pages: sums of seconds and the latest entries.
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'

export interface Seconds {
  total: number
  billable: number
}

/** Seconds over the entries (a missing duration counts 0); billable only where `billable` is true. */
export function sumSeconds(entries: readonly TimeEntry[]): Seconds {
  let total = 0
  let billable = 0
  for (const entry of entries) {
    const seconds = entry.duration ?? 0
    total += seconds
    if (entry.billable === true) billable += seconds
  }
  return { total, billable }
}

/** The latest `count` entries over several pages, latest start first, and the pages' summed totals. */
export function mergePages(pages: readonly TimeEntryPage[], count: number): { entries: TimeEntry[]; total: number } {
  const entries = pages.flatMap((page) => page.entries).sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime))
  return { entries: entries.slice(0, count), total: pages.reduce((sum, page) => sum + page.total, 0) }
}

// Counts, time totals and the date range of the valid entries, shown on the mapping and summary steps.
import { isoInstant } from './date-time'
import type { ImportEntry } from './types'

export interface DateRange {
  from: string
  to: string
}

export interface ImportFigures {
  validCount: number
  skippedCount: number
  totalSeconds: number
  billableSeconds: number
  dateRange: DateRange | null
  linkCount: number
}

/** Seconds from start to end, at least 0 and not rounded; 0 without an end. */
export function entrySeconds(entry: ImportEntry): number {
  if (!entry.endTime) return 0
  const start = isoInstant(entry.startTime)
  const end = isoInstant(entry.endTime)
  return start !== null && end !== null ? Math.max(0, (end - start) / 1000) : 0
}

/** Earliest start and latest start or end, compared as texts. */
export function dateRange(valid: readonly ImportEntry[]): DateRange | null {
  if (valid.length === 0) return null
  let from = valid[0]!.startTime
  let to = from
  for (const { startTime, endTime } of valid) {
    if (startTime < from) from = startTime
    if (startTime > to) to = startTime
    if (endTime !== null && endTime > to) to = endTime
  }
  return { from, to }
}

export function importFigures(entries: readonly ImportEntry[]): ImportFigures {
  const valid = entries.filter((entry) => entry.valid)
  let total = 0
  let billable = 0
  let linkCount = 0
  for (const entry of valid) {
    const seconds = entrySeconds(entry)
    total += seconds
    if (entry.billable) billable += seconds
    linkCount += entry.links.length
  }
  return {
    validCount: valid.length,
    skippedCount: entries.length - valid.length,
    totalSeconds: Math.round(total),
    billableSeconds: Math.round(billable),
    dateRange: dateRange(valid),
    linkCount,
  }
}

// Counts, time totals and the date range of the valid entries, shown on the mapping and summary steps.
import { wholeSecondsBetween } from '@/core/entry-seconds'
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

/**
 * The figures of entries added one at a time, so that a file's rows need not be kept to count them. Each
 * entry counts the whole seconds the reports will count for it. The date range runs from the earliest
 * start to the latest start or end.
 */
export class FiguresTally {
  private validCount = 0
  private skippedCount = 0
  private total = 0
  private billable = 0
  private linkCount = 0
  private from = Infinity
  private fromText = ''
  private to = -Infinity
  private toText = ''

  /** `start` and `end` are the entry's instants (ms): a valid entry has a start. */
  add(entry: ImportEntry, start: number | null, end: number | null): void {
    if (!entry.valid || start === null) {
      this.skippedCount++
      return
    }
    this.validCount++
    const seconds = end === null ? 0 : wholeSecondsBetween(start, end)
    this.total += seconds
    if (entry.billable) this.billable += seconds
    this.linkCount += entry.links.length
    if (start < this.from) {
      this.from = start
      this.fromText = entry.startTime
    }
    if (start > this.to) {
      this.to = start
      this.toText = entry.startTime
    }
    if (end !== null && entry.endTime !== null && end > this.to) {
      this.to = end
      this.toText = entry.endTime
    }
  }

  figures(): ImportFigures {
    return {
      validCount: this.validCount,
      skippedCount: this.skippedCount,
      totalSeconds: this.total,
      billableSeconds: this.billable,
      dateRange: this.validCount === 0 ? null : { from: this.fromText, to: this.toText },
      linkCount: this.linkCount,
    }
  }
}

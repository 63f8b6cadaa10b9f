// The stacked rectangles of one day's bar.
import type { BreakdownRow, ChartSegment } from './chart-types'
import { formatHoursShort } from './hours-short'

/** Key of a breakdown item; entries without a project share one. */
export const NO_ITEM_KEY = '__none__'

export function breakdownKey(id: string | null): string {
  return id ?? NO_ITEM_KEY
}

export interface BarSegmentInput {
  /** The day's total seconds. */
  val: number
  /** Seconds at the top of the scale. */
  maxValue: number
  chartHeight: number
  /** Nominal top of the bar and its height, from the day's total alone. */
  barTop: number
  totalBarH: number
  date: string
  breakdown: readonly BreakdownRow[]
  /** Item keys, largest total first. */
  itemOrder: readonly string[]
}

/** Segments topmost first: the item with the largest overall total sits on top of every bar. */
export function buildBarSegments(input: BarSegmentInput): ChartSegment[] {
  const { val, maxValue, chartHeight, barTop, totalBarH, date, breakdown, itemOrder } = input
  if (val <= 0) return []
  if (breakdown.length === 0) {
    return [{ y: barTop, height: Math.max(totalBarH, 0), color: 'var(--ui-primary)', id: null, name: 'Total', hoursLabel: formatHoursShort(val), durationSecs: val }]
  }
  const position = (row: BreakdownRow) => itemOrder.indexOf(breakdownKey(row.id))
  const rows = breakdown
    .filter((row) => row.date === date && Number(row.totalDuration) > 0)
    .sort((a, b) => position(b) - position(a))
  const sum = rows.reduce((total, row) => total + Number(row.totalDuration), 0)
  // Overlapping rows (several tags of one entry) are squeezed into the day's total.
  const scale = sum > val ? val / sum : 1
  let current = barTop + totalBarH
  const segments: ChartSegment[] = rows.map((row) => {
    const seconds = Number(row.totalDuration)
    const height = Math.max(1, ((seconds * scale) / maxValue) * chartHeight)
    current -= height
    return { y: current, height, color: row.color, id: row.id, name: row.name, hoursLabel: formatHoursShort(seconds), durationSecs: seconds }
  })
  return segments.reverse()
}

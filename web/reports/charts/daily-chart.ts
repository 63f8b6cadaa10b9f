// Geometry of the daily bar chart: a 600 × 180 unit SVG scaled to its container.
import { keyStart } from '../../core/local-days'
import { formatBillable } from '../../core/time-format'
import { buildBarSegments } from './bar-segments'
import type { BreakdownRow, ChartBar } from './chart-types'
import { formatHoursShort } from './hours-short'

export const CHART = {
  width: 600,
  height: 180,
  left: 28,
  bottom: 18,
  top: 10,
  radius: 5,
  plotHeight: 152,
  baseline: 162,
  plotWidth: 572,
} as const

export interface GridLine {
  y: number
  label: string
}

export interface ChartScale {
  labelStep: number
  slot: number
  barWidth: number
  /** Seconds at the top of the scale: whole hours, at least one. */
  max: number
  grid: GridLine[]
}

/** Bar width, label step, scale top and grid lines for the given day totals. */
export function chartScale(dayTotals: readonly number[]): ChartScale {
  const n = Math.max(dayTotals.length, 1)
  const slot = CHART.plotWidth / n
  const largest = Math.max(1, ...dayTotals)
  const max = Math.ceil(largest / 3600) * 3600
  const hours = max / 3600
  const step = hours <= 4 ? 1 : hours <= 12 ? 2 : 4
  const grid: GridLine[] = []
  for (let m = 0; m <= hours; m += step) grid.push({ y: CHART.top + CHART.plotHeight - (m / hours) * CHART.plotHeight, label: `${m}h` })
  return {
    labelStep: Math.max(1, Math.ceil(n / 6)),
    slot,
    barWidth: Math.min(32, Math.max(4, slot * 0.75)),
    max,
    grid,
  }
}

export function barLeft(scale: ChartScale, index: number): number {
  return CHART.left + scale.slot * index + (scale.slot - scale.barWidth) / 2
}

export function showsLabel(scale: ChartScale, index: number, count: number): boolean {
  return index % scale.labelStep === 0 || index === count - 1
}

export interface LabelPlacement {
  x: number
  anchor: 'start' | 'middle' | 'end'
}

// A generous average glyph width of the chart's font, in ems, so that an estimate never falls short.
const GLYPH_EM = 0.6

/**
 * A day label centred under its bar, unless the text would run past an edge of the chart: then it ends
 * at that edge, so that the last day's label is not cut off.
 */
export function dayLabelPlacement(centre: number, text: string, fontSize: number): LabelPlacement {
  const half = (text.length * fontSize * GLYPH_EM) / 2
  if (centre + half > CHART.width) return { x: CHART.width, anchor: 'end' }
  if (centre - half < 0) return { x: 0, anchor: 'start' }
  return { x: centre, anchor: 'middle' }
}

/** Font size in chart units so that labels are 7 to 16 pixels high on screen. */
export function labelFontSize(renderedWidth: number): number {
  const s = renderedWidth / CHART.width
  if (s <= 0) return 8
  return Math.min(16, Math.max(7, 11 * s ** 0.35)) / s
}

export interface DailyChartInput {
  days: readonly { date: string; totalDuration: number }[]
  billableByDay?: readonly { date: string; totalDuration: number }[]
  breakdown: readonly BreakdownRow[]
  itemOrder: readonly string[]
  locale?: string
}

export function dailyChartBars(input: DailyChartInput): { scale: ChartScale; bars: ChartBar[] } {
  const totals = input.days.map((day) => Number(day.totalDuration))
  const scale = chartScale(totals)
  const billable = new Map((input.billableByDay ?? []).map((day) => [day.date, Number(day.totalDuration)]))
  // Each day's rows once, rather than a pass over every row per day.
  const rowsByDate = new Map<string, BreakdownRow[]>()
  for (const row of input.breakdown) {
    const rows = rowsByDate.get(row.date)
    if (rows) rows.push(row)
    else rowsByDate.set(row.date, [row])
  }
  const shortLabel = new Intl.DateTimeFormat(input.locale, { month: 'short', day: 'numeric' })
  const longLabel = new Intl.DateTimeFormat(input.locale, { weekday: 'short', month: 'short', day: 'numeric' })
  const bars = input.days.map((day, i): ChartBar => {
    const total = totals[i]!
    const x = barLeft(scale, i)
    const height = (total / scale.max) * CHART.plotHeight
    const top = CHART.baseline - height
    const dayRows = rowsByDate.get(day.date)
    // A day without rows in a non-empty breakdown has no segments.
    const segments = input.breakdown.length > 0 && !dayRows ? [] : buildBarSegments({
      val: total,
      maxValue: scale.max,
      chartHeight: CHART.plotHeight,
      barTop: top,
      totalBarH: height,
      date: day.date,
      breakdown: dayRows ?? [],
      itemOrder: input.itemOrder,
    })
    const y = segments.length > 0 ? Math.min(...segments.map((s) => s.y)) : top
    const midnight = keyStart(day.date)
    const billableSeconds = billable.get(day.date)
    return {
      x,
      y,
      totalHeight: CHART.baseline - y,
      segments,
      showLabel: showsLabel(scale, i, input.days.length),
      label: shortLabel.format(midnight),
      dateLabel: longLabel.format(midnight),
      totalLabel: formatHoursShort(total),
      billableLabel: billableSeconds === undefined ? undefined : formatBillable(billableSeconds),
    }
  })
  return { scale, bars }
}

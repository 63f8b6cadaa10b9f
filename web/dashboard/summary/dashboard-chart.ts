// Geometry of the dashboard's week chart: a 500 × 200 unit SVG scaled to its container.
import { buildBarSegments } from '@/reports/charts/bar-segments'
import type { BreakdownRow, ChartBar } from '@/reports/charts/chart-types'
import { formatHoursShort } from '@/reports/charts/hours-short'
import { formatBillable } from '@/core/time-format'

export const WEEK_CHART = { width: 500, height: 200, left: 28, top: 24, bottom: 22, plotHeight: 154, base: 178, gridRight: 496 } as const

export interface WeekChartScale {
  barWidth: number
  slot: number
  /** Seconds at the top of the scale: the largest value rounded up to whole hours, at least one hour. */
  max: number
  grid: Array<{ hours: number; y: number; label: string }>
}

export function weekChartScale(values: readonly number[]): WeekChartScale {
  const n = Math.max(values.length, 1)
  const slot = (WEEK_CHART.width - WEEK_CHART.left) / n
  const max = Math.ceil(Math.max(1, ...values) / 3600) * 3600
  const maxHours = max / 3600
  const step = maxHours <= 4 ? 1 : maxHours <= 12 ? 2 : 4
  const grid = []
  for (let hours = 0; hours <= maxHours; hours += step) {
    grid.push({ hours, y: WEEK_CHART.base - (hours / maxHours) * WEEK_CHART.plotHeight, label: `${hours}h` })
  }
  return { barWidth: Math.min(44, slot * 0.6), slot, max, grid }
}

export interface WeekChartDay {
  label: string
  date: string
  value: number
  isToday: boolean
}

export interface WeekChartBar extends ChartBar {
  date: string
  value: number
  isToday: boolean
}

/** The bars of the week: stacked segments of the active breakdown, drawn from their highest top to the base. */
export function weekChartBars(
  days: readonly WeekChartDay[],
  scale: WeekChartScale,
  breakdown: readonly BreakdownRow[],
  itemOrder: readonly string[],
  billableByDay: ReadonlyArray<{ date: string; total: number | string }>,
): WeekChartBar[] {
  const billable = new Map(billableByDay.map((d) => [d.date, Number(d.total)]))
  return days.map((day, i) => {
    const x = WEEK_CHART.left + scale.slot * i + (scale.slot - scale.barWidth) / 2
    const nominalHeight = (day.value / scale.max) * WEEK_CHART.plotHeight
    const nominalTop = WEEK_CHART.base - nominalHeight
    const segments = buildBarSegments({
      val: day.value,
      maxValue: scale.max,
      chartHeight: WEEK_CHART.plotHeight,
      barTop: nominalTop,
      totalBarH: nominalHeight,
      date: day.date,
      breakdown,
      itemOrder,
    })
    const y = segments.length > 0 ? Math.min(...segments.map((s) => s.y)) : nominalTop
    const billableSeconds = billable.get(day.date)
    return {
      ...day,
      x,
      y,
      totalHeight: WEEK_CHART.base - y,
      segments,
      showLabel: true,
      dateLabel: day.label,
      totalLabel: formatHoursShort(day.value),
      billableLabel: billableSeconds === undefined ? undefined : formatBillable(billableSeconds),
    }
  })
}

/** Today's value label: "2h 5m", "2h" on the hour, "5m" under an hour. */
export function barValueLabel(seconds: number): string {
  const h = Math.floor(seconds / 3600)
  const m = Math.floor((seconds % 3600) / 60)
  if (h === 0) return `${m}m`
  return m === 0 ? `${h}h` : `${h}h ${m}m`
}

/** Label size in view-box units so that labels stay 7 to 16 screen pixels; 8 before the width is known. */
export function weekChartFontSize(renderedWidth: number): number {
  if (!(renderedWidth > 0)) return 8
  const s = renderedWidth / WEEK_CHART.width
  return Math.min(16, Math.max(7, 11 * s ** 0.35)) / s
}

// The print view's daily chart: the daily chart's geometry, with each day's segments stacked from the
// baseline up, largest first, each at least one unit high and not squeezed into the day's total. A
// segment of no time (a running entry) draws nothing.
import { keyStart } from '../../core/local-days'
import { barLeft, chartScale, CHART, dayLabelPlacement, showsLabel, type ChartScale, type LabelPlacement } from '../charts/daily-chart'
import type { PdfReportData } from '../types'

export interface PdfBar {
  x: number
  y: number
  totalHeight: number
  segments: { y: number; height: number; color: string }[]
  label: string
  labelAt: LabelPlacement
  showLabel: boolean
}

export const PDF_LABEL_SIZE = 8

export function pdfChartBars(days: PdfReportData['byDay']): { scale: ChartScale; bars: PdfBar[] } {
  const scale = chartScale(days.map((d) => d.total))
  const bars = days.map((day, i): PdfBar => {
    const nominalTop = CHART.baseline - (day.total / scale.max) * CHART.plotHeight
    let current: number = CHART.baseline
    const segments = day.segments
      .filter((segment) => segment.duration > 0)
      .sort((a, b) => b.duration - a.duration)
      .map((segment) => {
        const height = Math.max(1, (segment.duration / scale.max) * CHART.plotHeight)
        current -= height
        return { y: current, height, color: segment.color }
      })
    const y = segments.length ? Math.min(...segments.map((s) => s.y)) : nominalTop
    const x = barLeft(scale, i)
    const label = keyStart(day.date).toLocaleDateString('en-US', { month: 'short', day: 'numeric' })
    return {
      x,
      y,
      totalHeight: CHART.baseline - y,
      segments,
      label,
      labelAt: dayLabelPlacement(x + scale.barWidth / 2, label, PDF_LABEL_SIZE),
      showLabel: showsLabel(scale, i, days.length),
    }
  })
  return { scale, bars }
}

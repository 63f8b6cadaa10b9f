// The print view's daily chart: the daily chart's geometry, with each day's segments stacked from the
// baseline up, largest first, each at least one unit high and not squeezed into the day's total.
import { barLeft, chartScale, CHART, localMidnight, showsLabel, type ChartScale } from '../charts/daily-chart'
import type { PdfReportData } from '../types'

export interface PdfBar {
  x: number
  y: number
  totalHeight: number
  segments: { y: number; height: number; color: string }[]
  label: string
  showLabel: boolean
}

export function pdfChartBars(days: PdfReportData['byDay']): { scale: ChartScale; bars: PdfBar[] } {
  const scale = chartScale(days.map((d) => d.total))
  const bars = days.map((day, i): PdfBar => {
    const nominalTop = CHART.baseline - (day.total / scale.max) * CHART.plotHeight
    let current: number = CHART.baseline
    const segments = [...day.segments]
      .sort((a, b) => b.duration - a.duration)
      .map((segment) => {
        const height = Math.max(1, (segment.duration / scale.max) * CHART.plotHeight)
        current -= height
        return { y: current, height, color: segment.color }
      })
    const y = segments.length ? Math.min(...segments.map((s) => s.y)) : nominalTop
    return {
      x: barLeft(scale, i),
      y,
      totalHeight: CHART.baseline - y,
      segments,
      label: localMidnight(day.date).toLocaleDateString('en-US', { month: 'short', day: 'numeric' }),
      showLabel: showsLabel(scale, i, days.length),
    }
  })
  return { scale, bars }
}

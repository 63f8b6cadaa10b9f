// What a stacked bar is drawn from, its segments' outlines, the id of its shared sheen, and a chart's bars as
// one layer per colour.
import { cornerRadius, segPath } from './seg-path'

export interface StackedBarShape {
  x: number
  /** Top edge of the drawn bar. */
  y: number
  /** From `y` down to the baseline. */
  totalHeight: number
  segments: readonly { y: number; height: number; color: string }[]
}

export interface StackedBarIds {
  sheen: string
}

/** "bar" gives "barSheen"; "weekBar" gives "weekBarSheen". */
export function stackedBarIds(name: string): StackedBarIds {
  return { sheen: `${name}Sheen` }
}

/**
 * Each segment's outline, topmost first: the bar's top corners rounded on its topmost segment and its bottom
 * corners on its lowest, so that the bar needs no clip. (A clip per bar made every change to a year's chart
 * cost the engine half a second of restyling.)
 */
export function segmentOutlines(bar: StackedBarShape, barWidth: number, radius: number): { d: string; color: string }[] {
  const r = cornerRadius(bar.totalHeight, barWidth, radius)
  const last = bar.segments.length - 1
  return bar.segments.map((segment, i) => ({ d: segPath(bar.x, segment.y, barWidth, segment.height, r, i === 0, i === last), color: segment.color }))
}

/**
 * Every bar's segments as one outline per colour (colours in first-met order), and every bar's whole outline
 * for the sheen: a year of stacked bars drawn as a few dozen elements rather than thousands, each of which
 * the engine would restyle at every change to the chart.
 */
export function chartLayers(bars: readonly StackedBarShape[], barWidth: number, radius: number): { fills: { d: string; color: string }[]; sheen: string } {
  const byColor = new Map<string, string[]>()
  const whole: string[] = []
  for (const bar of bars) {
    for (const { d, color } of segmentOutlines(bar, barWidth, radius)) {
      const outlines = byColor.get(color)
      if (outlines) outlines.push(d)
      else byColor.set(color, [d])
    }
    if (bar.totalHeight > 0) whole.push(segPath(bar.x, bar.y, barWidth, bar.totalHeight, radius, true, true))
  }
  return { fills: [...byColor].map(([color, outlines]) => ({ color, d: outlines.join(' ') })), sheen: whole.join(' ') }
}

// What a stacked bar is drawn from, its segments' outlines, and the id of its shared sheen.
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

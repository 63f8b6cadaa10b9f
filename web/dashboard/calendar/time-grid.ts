// Geometry of the week and day time grids: block layout, edge resizing with snapping, clicks to plan,
// and where the small editor opens. Pure functions over local clock hours and pixels.
import { toDateKey } from '@/core/time-format'
import { instantAt } from './calendar-dates'

export const GRID = {
  startHour: 7,
  endHour: 23,
  hourHeight: 64,
  height: 1024,
  snap: 16,
  minResizeHeight: 16,
} as const

export interface CalendarBlock {
  type: 'actual' | 'scheduled'
  id: string
  startTime: string
  endTime: string | null
  duration: number | null
  description: string
  project: { name: string; color: string } | null
}

export interface BlockExtent {
  id: string
  startHours: number
  endHours: number
}

export interface BlockPlacement {
  id: string
  top: number
  height: number
  left: number
  width: number
}

export interface LayoutOptions {
  hourHeight: number
  startHour: number
  endHour: number
  minHeight: number
}

function clockHours(instant: string | Date): number {
  const d = new Date(instant)
  return d.getHours() + d.getMinutes() / 60
}

function extentOf(block: Pick<CalendarBlock, 'id' | 'startTime' | 'endTime' | 'duration'>, options: LayoutOptions, now: Date): BlockExtent {
  const start = new Date(block.startTime)
  const s = clockHours(start)
  const startHours = Math.max(s, options.startHour)
  let end: Date
  if (block.duration !== null && block.duration > 0) end = new Date(start.getTime() + block.duration * 1000)
  else if (block.endTime) end = new Date(block.endTime)
  else end = now
  // The end's own clock time, so that a night with a clock change does not shift it by an hour; an
  // entry (or a running timer) that reaches into a later day runs to the grid's end.
  const e = toDateKey(end) > toDateKey(start) ? options.endHour : clockHours(end)
  return { id: block.id, startHours, endHours: Math.min(Math.max(e, startHours + 0.01), options.endHour) }
}

/** Overlapping blocks side by side: clusters of overlaps, each split into the fewest columns in start order. */
export function layoutDayBlocks(
  blocks: ReadonlyArray<Pick<CalendarBlock, 'id' | 'startTime' | 'endTime' | 'duration'>>,
  options: LayoutOptions,
  now: Date = new Date(),
): BlockPlacement[] {
  if (blocks.length === 0) return []
  const extents = blocks.map((b) => extentOf(b, options, now))
  extents.sort((a, b) => a.startHours - b.startHours || b.endHours - a.endHours)

  const clusters: BlockExtent[][] = []
  let current: BlockExtent[] = []
  let clusterEnd = -Infinity
  for (const extent of extents) {
    if (extent.startHours >= clusterEnd) {
      if (current.length > 0) clusters.push(current)
      current = [extent]
      clusterEnd = extent.endHours
    } else {
      current.push(extent)
      clusterEnd = Math.max(clusterEnd, extent.endHours)
    }
  }
  clusters.push(current)

  const placements: BlockPlacement[] = []
  for (const cluster of clusters) {
    const columnEnds: number[] = []
    const columnOf = cluster.map((extent) => {
      let column = columnEnds.findIndex((end) => end <= extent.startHours)
      if (column < 0) column = columnEnds.push(0) - 1
      columnEnds[column] = extent.endHours
      return column
    })
    const width = 100 / columnEnds.length
    cluster.forEach((extent, i) => {
      placements.push({
        id: extent.id,
        top: (extent.startHours - options.startHour) * options.hourHeight,
        height: Math.max((extent.endHours - extent.startHours) * options.hourHeight, options.minHeight),
        left: columnOf[i]! * width,
        width,
      })
    })
  }
  return placements
}

export type ResizeEdge = 'top' | 'bottom'

export interface ResizeStart {
  edge: ResizeEdge
  originalTop: number
  originalHeight: number
}

const snap = (value: number) => Math.round(value / GRID.snap) * GRID.snap
const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high)

/** Top and height of a block while one edge is dragged by `delta` pixels; the other edge stays put. */
export function resizedBox(start: ResizeStart, delta: number): { top: number; height: number } {
  const bottom = start.originalTop + start.originalHeight
  if (start.edge === 'top') {
    const top = clamp(snap(start.originalTop + delta), 0, bottom - GRID.minResizeHeight)
    return { top, height: bottom - top }
  }
  const height = clamp(snap(start.originalHeight + delta), GRID.minResizeHeight, GRID.height - start.originalTop)
  return { top: start.originalTop, height }
}

/** The local clock time "HH:MM" of a pixel offset in the grid, to the nearest minute. */
export function pixelTime(pixels: number): string {
  const minutes = Math.round((pixels / GRID.hourHeight + GRID.startHour) * 60)
  return `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`
}

export interface ResizedBlock {
  block: Pick<CalendarBlock, 'type' | 'startTime' | 'endTime'>
  edge: ResizeEdge
  dateKey: string
  top: number
  height: number
}

/**
 * The body that saves a finished resize. Only the dragged edge changes: the other keeps its exact instant
 * (seconds included), a block that began before the grid keeps its start, and a running entry's top drag
 * sends only its start, so that a drag never stops a timer.
 */
export function resizeBody({ block, edge, dateKey, top, height }: ResizedBlock): { startTime?: string; endTime?: string } {
  if (edge === 'top') {
    const startTime = instantAt(dateKey, pixelTime(top))
    if (block.endTime === null) return { startTime }
    return { startTime, endTime: block.endTime }
  }
  return { startTime: block.startTime, endTime: instantAt(dateKey, pixelTime(top + height)) }
}

/** The hour row a click at `offset` pixels into a day column falls in. */
export function clickedHour(offset: number): number {
  return Math.floor(offset / GRID.hourHeight) + GRID.startHour
}

/** Top of the hover box: the pointer's time rounded down to the half hour. */
export function ghostTop(offset: number): number {
  const halfHour = GRID.hourHeight / 2
  return Math.floor(offset / halfHour) * halfHour
}

/** "12am", "9am", "12pm", "3pm". */
export function hourLabel(hour: number): string {
  if (hour === 0 || hour === 24) return '12am'
  if (hour === 12) return '12pm'
  return hour < 12 ? `${hour}am` : `${hour - 12}pm`
}

/** Pixel offset of the now line in today's column, or null outside the grid's hours. */
export function nowLineTop(now: Date): number | null {
  const hour = now.getHours()
  if (hour < GRID.startHour || hour >= GRID.endHour) return null
  return (hour + now.getMinutes() / 60 - GRID.startHour) * GRID.hourHeight
}

export interface AnchorRect {
  top: number
  left: number
  right: number
  bottom: number
  width: number
  height: number
}

export const POPOVER = { width: 288, margin: 16, gap: 8, roomNeeded: 180 } as const

export interface PopoverPlacement {
  side: 'above' | 'below'
  left: number
  /** Top edge (below) or bottom edge as distance from the viewport's top (above). */
  top: number | null
  bottom: number | null
  arrowLeft: number
}

export function popoverPlacement(anchor: AnchorRect, viewport: { width: number; height: number }): PopoverPlacement {
  const roomBelow = viewport.height - anchor.bottom - POPOVER.gap - POPOVER.margin
  const roomAbove = anchor.top - POPOVER.gap - POPOVER.margin
  const side = roomBelow < POPOVER.roomNeeded && roomAbove > roomBelow ? 'above' : 'below'
  const left = clamp(anchor.left + anchor.width / 2 - POPOVER.width / 2, POPOVER.margin, viewport.width - POPOVER.width - POPOVER.margin)
  const arrowLeft = clamp(anchor.left + anchor.width / 2 - left, 12, POPOVER.width - 12)
  return side === 'above'
    ? { side, left, top: null, bottom: viewport.height - anchor.top + POPOVER.gap, arrowLeft }
    : { side, left, top: anchor.bottom + POPOVER.gap, bottom: null, arrowLeft }
}

/** The local date a block belongs to in the week view: the day of its start. */
export const blockDate = (block: Pick<CalendarBlock, 'startTime'>) => toDateKey(block.startTime)

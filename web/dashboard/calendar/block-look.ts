// How a block of the time grids is drawn: colours, border, corner rounding and its lines of text.
import { isLightColor } from '@/core/color'
import { FALLBACK_COLOR } from './day-cell'
import type { CalendarBlock } from './time-grid'

export type GridVariant = 'week' | 'day'

/** The now line's thickness, in pixels. */
export const NOW_LINE_HEIGHT = 2
// The air between the now line and a text that makes way for it.
const NOW_LINE_CLEARANCE = 1
// A line of block text (11 px, tight leading) and the block's padding above its first line, in pixels.
const TEXT_LINE = 13.75
const TEXT_PADDING = 2

function borderWidth(block: Pick<CalendarBlock, 'type'>, variant: GridVariant): number {
  if (block.type !== 'scheduled') return 0
  return variant === 'week' ? 1 : 2
}

function blockColors(block: Pick<CalendarBlock, 'type' | 'project'>, variant: GridVariant) {
  const background = block.project?.color || FALLBACK_COLOR
  const light = isLightColor(background)
  const border = borderWidth(block, variant)
  return {
    background,
    color: light ? '#000' : '#fff',
    opacity: block.type === 'scheduled' ? 0.6 : 1,
    border: border > 0 ? `${border}px dashed ${light ? 'rgba(0,0,0,0.2)' : 'rgba(255,255,255,0.4)'}` : 'none',
  }
}

// The air on either side of a block, in pixels.
const BLOCK_GAP = { week: 1, day: 2 } as const

/**
 * A block's inline style, colours and place (`left` and `width` in percent of the column), as one text: set
 * at once it costs the page far less than property by property, which counts on a grid of thousands.
 */
export function blockStyle(block: Pick<CalendarBlock, 'type' | 'project'>, box: { top: number; height: number; left: number; width: number }, variant: GridVariant): string {
  const { background, color, opacity, border } = blockColors(block, variant)
  const gap = BLOCK_GAP[variant]
  return (
    `background-color: ${background}; color: ${color}; opacity: ${opacity}; border: ${border}; top: ${box.top}px; height: ${box.height}px; ` +
    `left: calc(${box.left}% + ${gap}px); width: calc(${box.width}% - ${2 * gap}px);`
  )
}

export function blockRounding(height: number, variant: GridVariant): string {
  if (variant === 'week') return height < 16 ? 'rounded-sm' : 'rounded-md'
  if (height < 20) return 'rounded-sm'
  return height < 32 ? 'rounded' : 'rounded-lg'
}

// One formatter for every block: making one per call costs more than the rest of a block's drawing.
let shortTimeFormat: Intl.DateTimeFormat | undefined

/** Hour without a leading zero and a two-digit minute, in the user's locale. */
export function shortTime(instant: string): string {
  shortTimeFormat ??= new Intl.DateTimeFormat(undefined, { hour: 'numeric', minute: '2-digit' })
  return shortTimeFormat.format(new Date(instant))
}

export function blockLines(block: CalendarBlock, height: number, variant: GridVariant): string[] {
  if (variant === 'week') {
    const title = block.description || block.project?.name || '–'
    return height >= 36 ? [title, shortTime(block.startTime)] : [title]
  }
  const lines = [block.description || 'No description']
  if (height >= 44) {
    if (block.type === 'scheduled') lines.push('Planned')
    lines.push(block.project?.name || 'No project')
  }
  if (height >= 60) lines.push(block.endTime ? `${shortTime(block.startTime)} – ${shortTime(block.endTime)}` : shortTime(block.startTime))
  return lines
}

export interface BlockText {
  lines: string[]
  /** The line that starts under the now line, pushed down by `gap` pixels; -1 for none. */
  pushed: number
  gap: number
  /** The block's drawn height: a block too short to hold its first line under the now line grows. */
  height: number
}

/** A block's lines of text, making way for the now line (at `nowTop` in the block's column) where it would run through one. */
export function blockText(block: CalendarBlock, box: { top: number; height: number }, variant: GridVariant, nowTop: number | null): BlockText {
  const lines = blockLines(block, box.height, variant)
  const firstTop = box.top + borderWidth(block, variant) + TEXT_PADDING
  const crossed =
    nowTop === null
      ? -1
      : lines.findIndex((_, i) => nowTop < firstTop + (i + 1) * TEXT_LINE && nowTop + NOW_LINE_HEIGHT + NOW_LINE_CLEARANCE > firstTop + i * TEXT_LINE)
  if (crossed < 0) return { lines, pushed: -1, gap: 0, height: box.height }
  const gap = nowTop! + NOW_LINE_HEIGHT + NOW_LINE_CLEARANCE - (firstTop + crossed * TEXT_LINE)
  // Border and padding above and below the first line, the gap, and the line itself.
  const height = crossed === 0 ? Math.max(box.height, 2 * (firstTop - box.top) + gap + TEXT_LINE) : box.height
  return { lines: blockLines(block, height - gap, variant), pushed: crossed, gap, height }
}

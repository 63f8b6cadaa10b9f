// How a block of the time grids is drawn: colours, border, corner rounding and its lines of text.
import { isLightColor } from '@/core/color'
import { FALLBACK_COLOR } from './day-cell'
import type { CalendarBlock } from './time-grid'

export type GridVariant = 'week' | 'day'

export function blockColors(block: Pick<CalendarBlock, 'type' | 'project'>, variant: GridVariant) {
  const background = block.project?.color || FALLBACK_COLOR
  const light = isLightColor(background)
  const planned = block.type === 'scheduled'
  return {
    backgroundColor: background,
    color: light ? '#000' : '#fff',
    opacity: planned ? 0.6 : 1,
    border: planned ? `${variant === 'week' ? 1 : 2}px dashed ${light ? 'rgba(0,0,0,0.2)' : 'rgba(255,255,255,0.4)'}` : 'none',
  }
}

export function blockRounding(height: number, variant: GridVariant): string {
  if (variant === 'week') return height < 16 ? 'rounded-sm' : 'rounded-md'
  if (height < 20) return 'rounded-sm'
  return height < 32 ? 'rounded' : 'rounded-lg'
}

/** Hour without a leading zero and a two-digit minute, in the user's locale. */
export function shortTime(instant: string): string {
  return new Date(instant).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' })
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

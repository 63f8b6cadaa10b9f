// Where the widget window goes when its editor opens or closes: it grows upwards around its
// horizontal centre, keeping its bottom edge, and shrinks back the same way.
import type { Frame } from './shell-window'

export const COLLAPSED = { width: 140, height: 30 } as const
export const EXPANDED = { width: 220, height: 290 } as const

export function expandedFrame(frame: Frame): Frame {
  return {
    x: frame.x - Math.round((EXPANDED.width - frame.width) / 2),
    y: frame.y - (EXPANDED.height - frame.height),
    ...EXPANDED,
  }
}

export function collapsedFrame(frame: Frame): Frame {
  return {
    x: frame.x + Math.round((frame.width - COLLAPSED.width) / 2),
    y: frame.y + (frame.height - COLLAPSED.height),
    ...COLLAPSED,
  }
}

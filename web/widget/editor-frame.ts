// Where the widget window goes when its editor opens or closes: it grows upwards around its
// horizontal centre, keeping its bottom edge, and shrinks back the same way. A widget near the top
// or a side of the screen would push the editor off it, so the grown frame is kept on the screen.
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

/** Moves the frame the least distance that puts it wholly on the screen (its top left wins when it cannot fit). */
export function keepOnScreen(frame: Frame, screen: Frame | null): Frame {
  if (!screen) return frame
  const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, high))
  return {
    ...frame,
    x: clamp(frame.x, screen.x, screen.x + screen.width - frame.width),
    y: clamp(frame.y, screen.y, screen.y + screen.height - frame.height),
  }
}

/** Equal to the pixel: frames read back from the shell went through its device scale. */
export function sameFrame(a: Frame, b: Frame): boolean {
  return (['x', 'y', 'width', 'height'] as const).every((key) => Math.abs(a[key] - b[key]) < 1)
}

// Where the widget window goes when its editor opens or closes. The pill keeps its place on the screen:
// the window grows around its horizontal centre, upwards when the editor fits above the pill, else
// downwards (a widget near the top of the screen), and shrinks back to the pill the same way.
import type { Frame } from './shell-window'

export const COLLAPSED = { width: 140, height: 30 } as const
export const EXPANDED = { width: 220, height: 290 } as const

/** Which side of the pill the editor opens on. */
export type EditorSide = 'above' | 'below'

export interface EditorPlacement {
  frame: Frame
  side: EditorSide
}

/**
 * Above the pill where the editor fits there; else on the side with more room. Only when neither side
 * holds it is the grown frame pushed onto the screen, and the pill with it.
 */
export function placeEditor(collapsed: Frame, screen: Frame | null): EditorPlacement {
  const growth = EXPANDED.height - collapsed.height
  const x = collapsed.x - Math.round((EXPANDED.width - collapsed.width) / 2)
  const roomAbove = screen ? collapsed.y - screen.y : growth
  const roomBelow = screen ? screen.y + screen.height - (collapsed.y + collapsed.height) : 0
  const side: EditorSide = roomAbove >= growth || roomAbove >= roomBelow ? 'above' : 'below'
  const frame = { x, y: side === 'above' ? collapsed.y - growth : collapsed.y, ...EXPANDED }
  return { frame: keepOnScreen(frame, screen), side }
}

/** The pill's own frame inside the grown window, the editor being on `side` of it. */
export function collapsedFrame(frame: Frame, side: EditorSide): Frame {
  return {
    x: frame.x + Math.round((frame.width - COLLAPSED.width) / 2),
    y: side === 'above' ? frame.y + (frame.height - COLLAPSED.height) : frame.y,
    ...COLLAPSED,
  }
}

/** Moves the frame the least distance that puts it wholly on the screen (its top left wins when it cannot fit). */
function keepOnScreen(frame: Frame, screen: Frame | null): Frame {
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

// The shell's window service, as the widget needs it: find, show, hide, focus, and a window's frame
// in logical pixels (the shell reports physical ones).
import { invoke } from '../core/shell'

export interface Frame {
  x: number
  y: number
  width: number
  height: number
}

interface PhysicalPoint {
  x: number
  y: number
}

interface PhysicalSize {
  width: number
  height: number
}

export async function windowExists(label: string): Promise<boolean> {
  const labels = await invoke<string[]>('plugin:window|get_all_windows')
  return Array.isArray(labels) && labels.includes(label)
}

export async function showWindow(label: string): Promise<void> {
  await invoke('plugin:window|show', { label })
}

export async function hideWindow(label: string): Promise<void> {
  await invoke('plugin:window|hide', { label })
}

export async function focusWindow(label: string): Promise<void> {
  await invoke('plugin:window|set_focus', { label })
}

export async function readFrame(label: string): Promise<Frame> {
  const [scale, position, size] = await Promise.all([
    invoke<number>('plugin:window|scale_factor', { label }),
    invoke<PhysicalPoint>('plugin:window|outer_position', { label }),
    invoke<PhysicalSize>('plugin:window|outer_size', { label }),
  ])
  const factor = scale > 0 ? scale : 1
  return { x: position.x / factor, y: position.y / factor, width: size.width / factor, height: size.height / factor }
}

interface Monitor {
  position: PhysicalPoint
  size: PhysicalSize
  scaleFactor: number
}

/** The screen the window is on, in logical pixels; null when the shell knows none. */
export async function readScreen(label: string): Promise<Frame | null> {
  const monitor = await invoke<Monitor | null>('plugin:window|current_monitor', { label })
  if (!monitor) return null
  const factor = monitor.scaleFactor > 0 ? monitor.scaleFactor : 1
  return {
    x: monitor.position.x / factor,
    y: monitor.position.y / factor,
    width: monitor.size.width / factor,
    height: monitor.size.height / factor,
  }
}

/** Size first, then position, both logical. */
export async function applyFrame(label: string, frame: Frame): Promise<void> {
  await invoke('plugin:window|set_size', { label, value: { Logical: { width: frame.width, height: frame.height } } })
  await invoke('plugin:window|set_position', { label, value: { Logical: { x: frame.x, y: frame.y } } })
}

// Inside the shell, pressing on the own background of an element marked as a drag region moves
// the window (a double click toggles maximisation); controls inside it stay controls.
import { DRAG_REGION_ATTRIBUTE, invoke, isDesktopShell } from './shell'

function onDragRegion(event: MouseEvent): boolean {
  return event.button === 0 && event.target instanceof Element && event.target.hasAttribute(DRAG_REGION_ATTRIBUTE)
}

export function handleDragRegionMouseDown(event: MouseEvent): void {
  if (!onDragRegion(event)) return
  event.preventDefault()
  const command = event.detail === 2 ? 'plugin:window|toggle_maximize' : 'plugin:window|start_dragging'
  invoke(command).catch(() => undefined)
}

export function dragRegionPlugin(): void {
  if (!isDesktopShell()) return
  document.addEventListener('mousedown', handleDragRegionMouseDown)
}

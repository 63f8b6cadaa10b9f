import { describe, expect, it } from 'vitest'
import { handleDragRegionMouseDown } from './drag-region'
import { installFakeShell } from './testing/fake-shell'

function press(targetSelector: string, init: MouseEventInit = {}) {
  const shell = installFakeShell({ commands: { 'plugin:window|start_dragging': () => null, 'plugin:window|toggle_maximize': () => null } })
  document.body.innerHTML = '<header data-shell-drag-region><button>Menu</button></header>'
  const event = new MouseEvent('mousedown', { bubbles: true, cancelable: true, button: 0, detail: 1, ...init })
  Object.defineProperty(event, 'target', { value: document.querySelector(targetSelector) })
  handleDragRegionMouseDown(event)
  return shell.invocations.map((call) => call.command)
}

describe('drag regions', () => {
  it.each([
    ['header', {}, ['plugin:window|start_dragging']],
    ['header', { detail: 2 }, ['plugin:window|toggle_maximize']],
    ['header', { button: 2 }, []],
    ['button', {}, []],
  ])('pressing %s with %o sends %j', (target, init, commands) => {
    expect(press(target, init)).toEqual(commands)
  })
})

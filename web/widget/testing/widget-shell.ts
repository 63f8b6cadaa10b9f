// A shell for the widget's tests: the fake bridge with the window, store and panel commands the
// widget uses, keeping the window frames and the settings store as the real shell would.
import { installFakeShell, type CommandHandler, type FakeShell } from '../../core/testing/fake-shell'
import type { Frame } from '../shell-window'

export interface WidgetShell extends FakeShell {
  settings: Map<string, unknown>
  frames: Map<string, Frame>
  shown: Set<string>
  /** The events emitted to one window, in order. */
  sentTo(target: string, event: string): unknown[]
  commands(name: string): Array<Record<string, unknown> | undefined>
}

export interface WidgetShellOptions {
  label?: string
  capabilities?: string[]
  settings?: Record<string, unknown>
  windows?: string[]
  scale?: number
  commands?: Record<string, CommandHandler>
}

export function installWidgetShell(options: WidgetShellOptions = {}): WidgetShell {
  const settings = new Map(Object.entries(options.settings ?? {}))
  const frames = new Map<string, Frame>([['widget', { x: 20, y: 20, width: 140, height: 30 }]])
  const shown = new Set<string>()
  const windows = options.windows ?? ['main', 'widget']
  const scale = options.scale ?? 1
  const label = (args: Record<string, unknown> | undefined) => String(args?.label)
  const frame = (args: Record<string, unknown> | undefined) => frames.get(label(args)) ?? { x: 0, y: 0, width: 0, height: 0 }
  const logical = (args: Record<string, unknown> | undefined) =>
    (args?.value as { Logical: Record<string, number> }).Logical

  const fake = installFakeShell({
    label: options.label ?? 'main',
    capabilities: options.capabilities ?? ['widget-panel'],
    commands: {
      'plugin:window|get_all_windows': () => windows,
      'plugin:window|show': (args) => void shown.add(label(args)),
      'plugin:window|hide': (args) => void shown.delete(label(args)),
      'plugin:window|set_focus': () => null,
      'plugin:window|scale_factor': () => scale,
      'plugin:window|current_monitor': () => ({
        position: { x: 0, y: 0 },
        size: { width: 1600 * scale, height: 1000 * scale },
        scaleFactor: scale,
      }),
      'plugin:window|outer_position': (args) => ({ x: frame(args).x * scale, y: frame(args).y * scale }),
      'plugin:window|outer_size': (args) => ({ width: frame(args).width * scale, height: frame(args).height * scale }),
      'plugin:window|set_size': (args) => void frames.set(label(args), { ...frame(args), ...logical(args) }),
      'plugin:window|set_position': (args) => void frames.set(label(args), { ...frame(args), ...logical(args) }),
      'plugin:store|load': () => 7,
      'plugin:store|get': (args) => [settings.get(String(args?.key)) ?? null, settings.has(String(args?.key))],
      'plugin:store|set': (args) => void settings.set(String(args?.key), args?.value),
      'set_widget_interactive': () => null,
      'is_cursor_over_widget': () => false,
      ...options.commands,
    },
  })
  return Object.assign(fake, {
    settings,
    frames,
    shown,
    sentTo: (target: string, event: string) =>
      fake.emitted.filter((e) => e.target === target && e.event === event).map((e) => e.payload),
    commands: (name: string) => fake.invocations.filter((i) => i.command === name).map((i) => i.args),
  })
}

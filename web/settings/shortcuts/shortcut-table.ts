// The shortcut bindings with their defaults, in the order every view lists them.
import { shortcutsMatch } from './shortcut-keys'
export interface ShortcutDefinition {
  id: string
  label: string
  key: string
  global?: boolean
}

export const SHORTCUT_TABLE: readonly ShortcutDefinition[] = [
  { id: 'start-stop', label: 'Start / stop timer', key: 's' },
  { id: 'continue', label: 'Continue last entry', key: 'c' },
  { id: 'continue-stop', label: 'Continue / stop timer', key: 'r' },
  { id: 'focus-description', label: 'Focus description', key: 'd' },
  { id: 'assign-project', label: 'Assign project', key: 'p' },
  { id: 'assign-tags', label: 'Assign tags', key: 't' },
  { id: 'toggle-widget', label: 'Toggle floating widget', key: 'w' },
  { id: 'show-help', label: 'Show shortcuts help', key: '?' },
  { id: 'global-toggle-app', label: 'Show / hide app', key: 'Shift+Alt+X', global: true },
  { id: 'global-start-stop', label: 'Start / stop timer', key: 'Shift+Alt+S', global: true },
  { id: 'global-continue', label: 'Continue last entry', key: 'Shift+Alt+C', global: true },
  { id: 'global-continue-stop', label: 'Continue / stop timer', key: 'Shift+Alt+R', global: true },
]

export const SHORTCUTS_STORAGE_KEY = 'larkwheel-shortcut-settings'

/** The table with the stored keys laid over it; anything unreadable keeps the defaults. */
export function loadBindings(stored: string | null): ShortcutDefinition[] {
  let saved: unknown = null
  try {
    saved = stored === null ? null : JSON.parse(stored)
  } catch {
    saved = null
  }
  const keys = saved !== null && typeof saved === 'object' && !Array.isArray(saved) ? (saved as Record<string, unknown>) : {}
  return SHORTCUT_TABLE.map((entry) => {
    const key = keys[entry.id]
    return { ...entry, key: typeof key === 'string' ? key : entry.key }
  })
}

export function serializeBindings(bindings: readonly ShortcutDefinition[]): string {
  return JSON.stringify(Object.fromEntries(bindings.map((entry) => [entry.id, entry.key])))
}

/**
 * The other binding that holds `key` already, among those of the same kind (in-app or system): one key bound
 * to two actions would run only one of them.
 */
export function bindingHolding(bindings: readonly ShortcutDefinition[], id: string, key: string): ShortcutDefinition | undefined {
  const global = bindings.find((entry) => entry.id === id)?.global ?? false
  const same = (other: string) => (global ? shortcutsMatch(other, key) : other.toLowerCase() === key.toLowerCase())
  return bindings.find((entry) => entry.id !== id && (entry.global ?? false) === global && same(entry.key))
}

export const alreadyUsedBy = (holder: ShortcutDefinition) => `Already used by "${holder.label}"`

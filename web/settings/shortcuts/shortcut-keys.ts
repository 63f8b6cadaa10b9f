// Key-combination texts ("Shift+Alt+KeyS"): parsing, comparing and showing them.
import globalKeys from './global-keys.json'

export type Modifier = 'alt' | 'control' | 'meta' | 'shift'

export interface ParsedShortcut {
  modifiers: Modifier[]
  code: string
}

// Shared with the shell, whose accelerator parser is tested against this very file.
const MODIFIER_NAMES: Readonly<Record<string, Modifier>> = globalKeys.modifiers as Record<string, Modifier>

/** The key codes a system-wide shortcut may use: exactly those the shell can register. */
export const GLOBAL_KEY_CODES: ReadonlySet<string> = new Set(globalKeys.keys)

const MAC_LABELS: Record<Modifier, string> = { shift: '⇧', control: '⌃', alt: '⌥', meta: '⌘' }
const OTHER_LABELS: Record<Modifier, string> = { shift: 'Shift', control: 'Ctrl', alt: 'Alt', meta: 'Win' }

/** Every label a modifier can be shown with, for telling modifier caps from key caps. */
export const MODIFIER_LABELS: ReadonlySet<string> = new Set([...Object.values(MAC_LABELS), ...Object.values(OTHER_LABELS)])

function parts(combination: string): string[] {
  // A single character is one key, also when it is "+" or a blank (in-app keys).
  if (combination.length === 1) return [combination]
  return combination
    .split('+')
    .map((part) => part.trim())
    .filter((part) => part !== '')
}

function modifierOf(part: string): Modifier | undefined {
  return MODIFIER_NAMES[part.toLowerCase()]
}

function codeOf(part: string): string {
  const lower = part.toLowerCase()
  if (/^[a-z]$/.test(lower)) return `key${lower}`
  if (/^[0-9]$/.test(lower)) return `digit${lower}`
  return lower
}

export function parseShortcut(combination: string): ParsedShortcut | null {
  const modifiers = new Set<Modifier>()
  let code: string | null = null
  for (const part of parts(combination)) {
    const modifier = modifierOf(part)
    if (modifier) modifiers.add(modifier)
    else code = codeOf(part)
  }
  return code === null ? null : { modifiers: [...modifiers].sort(), code }
}

export function shortcutsMatch(first: string, second: string): boolean {
  const a = parseShortcut(first)
  const b = parseShortcut(second)
  return a !== null && b !== null && a.code === b.code && a.modifiers.join('+') === b.modifiers.join('+')
}

function keyLabel(part: string): string {
  const code = /^(key([a-z])|digit([0-9]))$/i.exec(part)
  if (code) return (code[2] ?? code[3] ?? '').toUpperCase()
  if (part === ' ') return 'Space'
  return part.length === 1 ? part.toUpperCase() : part
}

/** One label per part: modifier symbols or names, key letters in upper case. */
export function shortcutLabels(combination: string, mac: boolean): string[] {
  return parts(combination).map((part) => {
    const modifier = modifierOf(part)
    if (modifier) return (mac ? MAC_LABELS : OTHER_LABELS)[modifier]
    return keyLabel(part)
  })
}

export function formatShortcut(combination: string, mac: boolean): string {
  return shortcutLabels(combination, mac).join(mac ? ' ' : ' + ')
}

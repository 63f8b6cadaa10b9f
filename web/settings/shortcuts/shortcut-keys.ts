// Key-combination texts ("Shift+Alt+KeyS"): parsing, comparing and showing them.
export type Modifier = 'alt' | 'control' | 'meta' | 'shift'

export interface ParsedShortcut {
  modifiers: Modifier[]
  code: string
}

const MODIFIER_NAMES: Record<string, Modifier> = {
  shift: 'shift',
  control: 'control',
  ctrl: 'control',
  alt: 'alt',
  option: 'alt',
  opt: 'alt',
  cmd: 'meta',
  command: 'meta',
  super: 'meta',
  meta: 'meta',
  win: 'meta',
}

const MAC_LABELS: Record<Modifier, string> = { shift: '⇧', control: '⌃', alt: '⌥', meta: '⌘' }
const OTHER_LABELS: Record<Modifier, string> = { shift: 'Shift', control: 'Ctrl', alt: 'Alt', meta: 'Win' }

/** Every label a modifier can be shown with, for telling modifier caps from key caps. */
export const MODIFIER_LABELS: ReadonlySet<string> = new Set([...Object.values(MAC_LABELS), ...Object.values(OTHER_LABELS)])

function parts(combination: string): string[] {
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

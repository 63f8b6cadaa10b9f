// What one key press means while a shortcut row is capturing a new key.
import { GLOBAL_KEY_CODES } from './shortcut-keys'

export interface CapturedPress {
  key: string
  code: string
  ctrlKey: boolean
  altKey: boolean
  shiftKey: boolean
  metaKey: boolean
}

export type CaptureResult =
  | { kind: 'cancel' }
  | { kind: 'continue' }
  | { kind: 'refuse'; reason: string }
  | { kind: 'capture'; key: string }

const MODIFIER_KEYS = new Set(['Shift', 'Alt', 'Control', 'Meta'])

export const SINGLE_KEY_ONLY = 'In-app shortcuts take a single character key.'
export const NOT_A_SYSTEM_KEY = 'This key cannot be used in a system shortcut.'
export const G_IS_RESERVED = '"G" starts the go-to shortcuts (G then R, …).'

function captureGlobal(press: CapturedPress): CaptureResult {
  const parts: string[] = []
  if (press.ctrlKey) parts.push('Ctrl')
  if (press.altKey) parts.push('Alt')
  if (press.shiftKey) parts.push('Shift')
  if (press.metaKey) parts.push('Cmd')
  if (!MODIFIER_KEYS.has(press.key) && press.code !== '') {
    if (!GLOBAL_KEY_CODES.has(press.code)) return { kind: 'refuse', reason: NOT_A_SYSTEM_KEY }
    parts.push(press.code)
  }
  const hasKey = parts.length > 0 && !['Ctrl', 'Alt', 'Shift', 'Cmd'].includes(parts[parts.length - 1]!)
  return hasKey && parts.length >= 2 ? { kind: 'capture', key: parts.join('+') } : { kind: 'continue' }
}

// The in-app handler acts on single characters only and always reads "g" as the start of a sequence,
// so any other binding would be stored but never work.
function captureInApp(press: CapturedPress): CaptureResult {
  if (MODIFIER_KEYS.has(press.key)) return { kind: 'continue' }
  if (press.key.length !== 1) return { kind: 'refuse', reason: SINGLE_KEY_ONLY }
  const key = press.key.toLowerCase()
  if (key === 'g') return { kind: 'refuse', reason: G_IS_RESERVED }
  return { kind: 'capture', key }
}

export function capturePress(press: CapturedPress, global: boolean): CaptureResult {
  if (press.key === 'Escape') return { kind: 'cancel' }
  return global ? captureGlobal(press) : captureInApp(press)
}

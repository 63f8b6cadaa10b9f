// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { capturePress, type CapturedPress } from './key-capture'

// The texts the user reads, written out so that a changed word fails.
const NOT_A_SYSTEM_KEY = 'This key cannot be used in a system shortcut.'
const SINGLE_KEY_ONLY = 'In-app shortcuts take a single character key.'
const G_IS_RESERVED = '"G" starts the go-to shortcuts (G then R, …).'

const press = (key: string, code: string, held: Partial<CapturedPress> = {}): CapturedPress => ({
  key,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...held,
})

describe('a global row', () => {
  it.each([
    ['Shift+Alt+K in the capture order', press('K', 'KeyK', { shiftKey: true, altKey: true }), { kind: 'capture', key: 'Alt+Shift+KeyK' }],
    ['all four modifiers', press('5', 'Digit5', { ctrlKey: true, altKey: true, shiftKey: true, metaKey: true }), { kind: 'capture', key: 'Ctrl+Alt+Shift+Cmd+Digit5' }],
    ['a function key with control', press('F2', 'F2', { ctrlKey: true }), { kind: 'capture', key: 'Ctrl+F2' }],
    ['a numpad key', press('1', 'Numpad1', { ctrlKey: true, altKey: true }), { kind: 'capture', key: 'Ctrl+Alt+Numpad1' }],
    ['the key beside left shift', press('<', 'IntlBackslash', { ctrlKey: true }), { kind: 'capture', key: 'Ctrl+IntlBackslash' }],
    ['a key the shell cannot grab', press('AudioVolumeUp', 'AudioVolumeUp', { ctrlKey: true }), { kind: 'refuse', reason: NOT_A_SYSTEM_KEY }],
    ['a key without modifier', press('k', 'KeyK'), { kind: 'continue' }],
    ['a modifier held alone', press('Alt', 'AltLeft', { altKey: true }), { kind: 'continue' }],
    ['two modifiers and no key', press('Shift', 'ShiftLeft', { ctrlKey: true, shiftKey: true }), { kind: 'continue' }],
    ['Escape', press('Escape', 'Escape', { altKey: true }), { kind: 'cancel' }],
  ])('%s', (_, event, result) => {
    expect(capturePress(event, true)).toEqual(result)
  })
})

describe('an in-app row', () => {
  it.each([
    ['a letter, lower-cased', press('X', 'KeyX', { shiftKey: true }), { kind: 'capture', key: 'x' }],
    ['a question mark', press('?', 'Slash', { shiftKey: true }), { kind: 'capture', key: '?' }],
    ['space', press(' ', 'Space'), { kind: 'capture', key: ' ' }],
    ['a modifier alone', press('Shift', 'ShiftLeft', { shiftKey: true }), { kind: 'continue' }],
    ['Enter', press('Enter', 'Enter'), { kind: 'refuse', reason: SINGLE_KEY_ONLY }],
    ['F1', press('F1', 'F1'), { kind: 'refuse', reason: SINGLE_KEY_ONLY }],
    ['g', press('g', 'KeyG'), { kind: 'refuse', reason: G_IS_RESERVED }],
    ['G with shift', press('G', 'KeyG', { shiftKey: true }), { kind: 'refuse', reason: G_IS_RESERVED }],
    ['Escape', press('Escape', 'Escape'), { kind: 'cancel' }],
  ])('%s', (_, event, result) => {
    expect(capturePress(event, false)).toEqual(result)
  })
})

// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatShortcut, parseShortcut, shortcutLabels, shortcutsMatch } from './shortcut-keys'

describe('parseShortcut', () => {
  it.each([
    ['Shift+Alt+S', { modifiers: ['alt', 'shift'], code: 'keys' }],
    ['alt+shift+KeyK', { modifiers: ['alt', 'shift'], code: 'keyk' }],
    ['Ctrl + Option + 5', { modifiers: ['alt', 'control'], code: 'digit5' }],
    ['Command+Digit1', { modifiers: ['meta'], code: 'digit1' }],
    ['win+super+F5', { modifiers: ['meta'], code: 'f5' }],
    ['Control+Space', { modifiers: ['control'], code: 'space' }],
    ['Alt+A+B', { modifiers: ['alt'], code: 'keyb' }],
    ['s', { modifiers: [], code: 'keys' }],
    ['Shift+Alt', null],
    ['', null],
    ['++', null],
  ])('%j', (text, parsed) => {
    expect(parseShortcut(text)).toEqual(parsed)
  })
})

describe('shortcutsMatch', () => {
  it.each([
    ['Alt+Shift+KeyK', 'Shift+Alt+K', true],
    ['Alt+Shift+KeyK', 'shift+option+keyk', true],
    ['Ctrl+Digit1', 'Control+1', true],
    ['Cmd+S', 'Meta+KeyS', true],
    ['Alt+Shift+KeyK', 'Alt+KeyK', false],
    ['Alt+Shift+KeyK', 'Alt+Shift+KeyJ', false],
    ['Alt+Shift+KeyK', 'Ctrl+Shift+KeyK', false],
    ['Alt+Shift', 'Alt+Shift', false],
  ])('%s with %s is %s', (a, b, same) => {
    expect(shortcutsMatch(a, b)).toBe(same)
    expect(shortcutsMatch(b, a)).toBe(same)
  })
})

describe('formatShortcut', () => {
  it.each([
    ['Alt+Shift+KeyK', '⌥ ⇧ K', 'Alt + Shift + K'],
    ['Shift+Alt+X', '⇧ ⌥ X', 'Shift + Alt + X'],
    ['Ctrl+Cmd+Digit5', '⌃ ⌘ 5', 'Ctrl + Win + 5'],
    ['control+option+F2', '⌃ ⌥ F2', 'Ctrl + Alt + F2'],
    ['s', 'S', 'S'],
    ['?', '?', '?'],
    ['+', '+', '+'],
    [' ', 'Space', 'Space'],
    ['Ctrl+Alt+Space', '⌃ ⌥ Space', 'Ctrl + Alt + Space'],
    ['Win+Opt+Numpad1', '⌘ ⌥ Numpad1', 'Win + Alt + Numpad1'],
    ['Enter', 'Enter', 'Enter'],
    ['', '', ''],
  ])('%j', (text, mac, other) => {
    expect(formatShortcut(text, true)).toBe(mac)
    expect(formatShortcut(text, false)).toBe(other)
  })

  it('gives one label per part for key caps', () => {
    expect(shortcutLabels('Shift+Alt+KeyS', true)).toEqual(['⇧', '⌥', 'S'])
  })
})

import { expect, it } from 'vitest'
import { SHORTCUT_TABLE, SHORTCUTS_STORAGE_KEY } from './shortcut-table'
import { useShortcuts } from './use-shortcuts'

const defaults = Object.fromEntries(SHORTCUT_TABLE.map((entry) => [entry.id, entry.key]))

it.each([
  ['nothing stored', null, defaults],
  ['one stored key', '{"start-stop":"x"}', { ...defaults, 'start-stop': 'x' }],
  ['a stored null and an unknown id', '{"continue":null,"nope":"z"}', defaults],
  ['not JSON', '{start', defaults],
  ['not an object', '["s"]', defaults],
])('%s', (_, stored, keys) => {
  if (stored !== null) localStorage.setItem(SHORTCUTS_STORAGE_KEY, stored)
  const { shortcuts } = useShortcuts()
  expect(Object.fromEntries(shortcuts.value.map((entry) => [entry.id, entry.key]))).toEqual(keys)
})

it('writes all twelve keys on each change, and reset brings back the defaults', () => {
  const { update, reset, getKey, getDefaultKey } = useShortcuts()
  update('global-start-stop', 'Alt+Shift+KeyK')
  update('unknown', 'q')
  expect(JSON.parse(localStorage.getItem(SHORTCUTS_STORAGE_KEY)!)).toEqual({ ...defaults, 'global-start-stop': 'Alt+Shift+KeyK' })
  expect([getKey('global-start-stop'), getDefaultKey('global-start-stop'), getKey('unknown')]).toEqual(['Alt+Shift+KeyK', 'Shift+Alt+S', ''])
  reset()
  expect(JSON.parse(localStorage.getItem(SHORTCUTS_STORAGE_KEY)!)).toEqual(defaults)
})

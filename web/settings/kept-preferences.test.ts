import { expect, it, vi } from 'vitest'
import { NOTIFICATION_STORAGE_KEY } from '@/settings/notifications/preferences'
import { useNotifications } from '@/settings/notifications/use-notifications'
import { SHORTCUTS_STORAGE_KEY } from '@/settings/shortcuts/shortcut-table'
import { useShortcuts } from '@/settings/shortcuts/use-shortcuts'
import { COLOR_MODE_KEY, useColorMode } from '../core/color-mode'
import { readPreference, restorePreferences, writePreference } from '../core/kept-preferences'
import { installFakeShell, type FakeShell } from '../core/testing/fake-shell'
import { patience } from '@/core/testing/patience'

/** A shell whose store keeps what it is sent, as the real one does. */
function shellWithStore(initial: Record<string, unknown> = {}, failing = false): FakeShell & { stored: Map<string, unknown> } {
  const stored = new Map(Object.entries(initial))
  const refuse = () => Promise.reject(new Error('cannot write the store file'))
  const fake = installFakeShell({
    commands: {
      'plugin:store|load': (args) => (args?.path === 'preferences.json' && (args.options as { autoSave?: boolean })?.autoSave ? 3 : 99),
      'plugin:store|set': (args) => (failing || args?.rid !== 3 ? refuse() : void stored.set(String(args.key), args.value)),
      'plugin:store|entries': (args) => (failing || args?.rid !== 3 ? refuse() : [...stored.entries()]),
    },
  })
  return Object.assign(fake, { stored })
}

it.each([
  ['a shortcut', SHORTCUTS_STORAGE_KEY, () => useShortcuts().update('start-stop', 'x'), '"start-stop":"x"'],
  ['the idle threshold', NOTIFICATION_STORAGE_KEY, () => useNotifications().updateIdleThreshold(42), '"idleThreshold":42'],
  ['the colour mode', COLOR_MODE_KEY, () => useColorMode().set('dark'), 'dark'],
])('writes %s to local storage and to the shell store at once', async (_, key, change, expected) => {
  const shell = shellWithStore()
  change()
  expect(readPreference(key)).toContain(expected)
  await vi.waitFor(() => expect(shell.stored.get(key)).toBe(readPreference(key)), patience)
})

it('keeps the last of quick changes in the store', async () => {
  const shell = shellWithStore()
  for (const value of ['a', 'b', 'c']) writePreference('k', value)
  await vi.waitFor(() => expect(shell.invocations.filter((call) => call.command === 'plugin:store|set')).toHaveLength(3), patience)
  expect(shell.stored.get('k')).toBe('c')
})

it.each([
  ['the store overrides what local storage lost', { k: 'stored' }, 'stale', false, 'stored'],
  ['values that are not text are left out', { k: 5 }, 'local', false, 'local'],
  ['a store that fails leaves local storage as it was', { k: 'stored' }, 'local', true, 'local'],
])('restores at start: %s', async (_, stored, local, failing, expected) => {
  localStorage.setItem('k', local)
  shellWithStore(stored, failing)
  await restorePreferences()
  expect(readPreference('k')).toBe(expected)
})

it('outside the shell keeps to local storage', async () => {
  writePreference('k', 'v')
  await expect(restorePreferences()).resolves.toBeUndefined()
  expect(readPreference('k')).toBe('v')
})

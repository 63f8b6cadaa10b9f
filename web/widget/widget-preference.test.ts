import { expect, it } from 'vitest'
import { installWidgetShell } from './testing/widget-shell'
import { loadPreference, storePreference } from './widget-preference'

it.each([
  ['stored false', { widgetEnabled: false }, false],
  ['stored true', { widgetEnabled: true }, true],
  ['stored null', { widgetEnabled: null }, true],
  ['absent', {}, true],
])('reads %s as %s', async (_, settings, expected) => {
  installWidgetShell({ settings })
  expect(await loadPreference()).toBe(expected)
})

it('reads a store it cannot open as shown, and drops a write it cannot make', async () => {
  const shell = installWidgetShell({ commands: { 'plugin:store|load': () => Promise.reject(new Error('no data dir')) } })
  expect(await loadPreference()).toBe(true)
  await expect(storePreference(false)).resolves.toBeUndefined()
  expect(shell.settings.size).toBe(0)
})

it('writes the choice to a store opened with auto-save', async () => {
  const shell = installWidgetShell()
  await storePreference(false)
  expect(shell.settings.get('widgetEnabled')).toBe(false)
  expect(shell.commands('plugin:store|load')).toEqual([{ path: 'settings.json', options: { autoSave: true } }])
})

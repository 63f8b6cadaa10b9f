import { expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { installFakeShell } from '@/core/testing/fake-shell'
import ShortcutsPage from './ShortcutsPage.vue'
import { helpSections } from './shortcuts/help-sections'
import { useGlobalShortcuts } from './shortcuts/use-global-shortcuts'
import { useShortcuts } from './shortcuts/use-shortcuts'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })

it.each([
  ['a browser', null, false, []],
  ['the shell', ['widget-panel'], true, ['global-continue']],
])('in %s', async (_, capabilities, inShell, inactive) => {
  if (capabilities) {
    // The refusal is logged; the actions' router is not needed for registering.
    vi.spyOn(console, 'error').mockImplementation(() => undefined)
    vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    installFakeShell({
      capabilities,
      commands: {
        'plugin:os|platform': () => 'linux',
        'plugin:global-shortcut|unregister_all': () => null,
        'plugin:global-shortcut|register': (args) => {
          if (args?.shortcut === 'Shift+Alt+C') throw new Error('shortcut Shift+Alt+C is held by another application')
          return null
        },
      },
    })
    await useGlobalShortcuts().registerShortcuts()
  }
  const wrapper = mount(ShortcutsPage, { global: { plugins: [router] } })
  await flushPromises()

  expect(wrapper.find('[data-shortcut="toggle-widget"]').exists()).toBe(inShell)
  expect(wrapper.text().includes('System shortcuts (global)')).toBe(inShell)
  const rows = wrapper.findAll('[data-shortcut]').filter((row) => row.find('[data-testid="shortcut-inactive"]').exists())
  expect(rows.map((row) => row.attributes('data-shortcut'))).toEqual(inactive)
  if (inShell) expect(rows[0]!.text()).toContain('Not active: shortcut Shift+Alt+C is held by another application')
})

it.each([
  [' ', 'Space'],
  ['+', '+'],
])('a key bound to %j shows as %s in its row and in the help', async (key, label) => {
  useShortcuts().update('start-stop', key)
  const wrapper = mount(ShortcutsPage, { global: { plugins: [router] } })
  await flushPromises()
  expect(wrapper.get('[data-shortcut="start-stop"] kbd').text()).toBe(label)
  const timer = helpSections(useShortcuts().shortcuts.value, { mac: false, inShell: false, widget: false })[0]!
  expect(timer.rows[0]).toEqual({ label: 'Start / stop timer', keys: [label], separator: 'then' })
})

it.each([
  ['an in-app key', 'start-stop', { key: 'c', code: 'KeyC' }, 'Already used by "Continue last entry"', 's'],
  ['a system key in another order', 'global-continue', { key: 'S', code: 'KeyS', altKey: true, shiftKey: true }, 'Already used by "Start / stop timer"', 'Shift+Alt+C'],
])('%s bound to another action is refused with its name, and the row keeps its key', async (_, id, press, message, kept) => {
  installFakeShell({ commands: { 'plugin:os|platform': () => 'linux', 'plugin:global-shortcut|unregister_all': () => null, 'plugin:global-shortcut|register': () => null } })
  const wrapper = mount(ShortcutsPage, { global: { plugins: [router] }, attachTo: document.body })
  await flushPromises()
  const row = wrapper.get(`[data-shortcut="${id}"]`)
  await row.get('button[aria-label^="Change key"]').trigger('click')
  await row.get('input').trigger('keydown', press)
  expect(row.get('[role="status"]').text()).toBe(message)
  expect(useShortcuts().getKey(id)).toBe(kept)
  wrapper.unmount()
})

it('going back to a default another action holds now is refused with its name', async () => {
  useShortcuts().update('continue', 'x')
  useShortcuts().update('start-stop', 'c')
  const wrapper = mount(ShortcutsPage, { global: { plugins: [router] } })
  await flushPromises()
  await wrapper.get('[data-shortcut="continue"] button[aria-label="Reset to default"]').trigger('click')
  expect(wrapper.get('[data-shortcut="continue"] [role="status"]').text()).toBe('Already used by "Start / stop timer"')
  expect(useShortcuts().getKey('continue')).toBe('x')
})

import { beforeEach, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { installFakeShell, type FakeShell } from '@/core/testing/fake-shell'
import { useGlobalShortcutFailures, useGlobalShortcuts } from './use-global-shortcuts'
import { useShortcuts } from './use-shortcuts'

const ran: string[] = []
vi.mock('./shortcut-actions', () => ({
  useShortcutActions: () => ({
    startStop: async (announce: boolean) => void ran.push(`start-stop ${announce}`),
    continueEntry: async () => void ran.push('continue'),
    continueStop: async () => void ran.push('continue-stop'),
  }),
}))

const TAKEN = 'Shift+Alt+C'
let shell: FakeShell
let windowState: { visible: boolean; focused: boolean; minimized: boolean }

function install(label: string) {
  windowState = { visible: true, focused: true, minimized: false }
  shell = installFakeShell({
    label,
    commands: {
      'plugin:global-shortcut|unregister_all': () => null,
      'plugin:global-shortcut|register': (args) => {
        if (args?.shortcut === TAKEN) throw new Error(`shortcut ${TAKEN} is held by another application`)
        return null
      },
      'plugin:window|is_visible': () => windowState.visible,
      'plugin:window|is_focused': () => windowState.focused,
      'plugin:window|is_minimized': () => windowState.minimized,
      'plugin:window|hide': () => null,
      'plugin:window|show': () => null,
      'plugin:window|unminimize': () => null,
      'plugin:window|set_focus': () => null,
    },
  })
}

const calls = (prefix: string) =>
  shell.invocations.filter((call) => call.command.startsWith(prefix)).map((call) => `${call.command.split('|')[1]} ${call.args?.shortcut ?? call.args?.label ?? ''}`.trim())

beforeEach(() => {
  ran.length = 0
  vi.spyOn(console, 'error').mockImplementation(() => undefined)
})

it('registers each key, keeps a refused one with its reason and goes on', async () => {
  install('main')
  await useGlobalShortcuts().registerShortcuts()
  expect(calls('plugin:global-shortcut')).toEqual([
    'unregister_all',
    'register Shift+Alt+X',
    'register Shift+Alt+S',
    'register Shift+Alt+C',
    'register Shift+Alt+R',
  ])
  expect(useGlobalShortcutFailures().value).toEqual({ 'global-continue': `shortcut ${TAKEN} is held by another application` })
  expect(console.error).toHaveBeenCalledWith(`[global-shortcuts] Failed to register "${TAKEN}":`, expect.any(Error))
})

it('registers again at once when a key changes, and clears a mended refusal', async () => {
  install('main')
  await useGlobalShortcuts().registerShortcuts()
  shell.invocations.length = 0
  useShortcuts().update('global-continue', 'Alt+Shift+KeyK')
  await flushPromises()
  expect(calls('plugin:global-shortcut|register')).toContain('register Alt+Shift+KeyK')
  expect(useGlobalShortcutFailures().value).toEqual({})
})

it.each(['widget', null])('registers nothing in window %s', async (label) => {
  if (label) install(label)
  await useGlobalShortcuts().registerShortcuts()
  expect(label ? shell.invocations : []).toEqual([])
})

it.each([
  ['Shift+Alt+S', 'Pressed', ['start-stop true']],
  ['Alt+Shift+KeyS', 'Pressed', ['start-stop true']],
  ['alt+shift+s', 'Pressed', ['start-stop true']],
  ['Shift+Alt+R', 'Pressed', ['continue-stop']],
  ['Shift+Alt+S', 'Released', []],
  ['Ctrl+Alt+S', 'Pressed', []],
])('an event %s %s runs %j', async (shortcut, state, actions) => {
  install('main')
  await useGlobalShortcuts().registerShortcuts()
  shell.deliver('global-shortcut', { shortcut, state })
  await flushPromises()
  expect(ran).toEqual(actions)
})

it.each([
  [{ visible: true, focused: true, minimized: false }, ['hide main']],
  [{ visible: true, focused: false, minimized: false }, ['show main', 'set_focus main']],
  [{ visible: true, focused: true, minimized: true }, ['unminimize main', 'show main', 'set_focus main']],
  [{ visible: false, focused: false, minimized: false }, ['show main', 'set_focus main']],
])('show / hide app with the main window %j', async (state, requests) => {
  install('main')
  await useGlobalShortcuts().registerShortcuts()
  windowState = state
  shell.invocations.length = 0
  shell.deliver('global-shortcut', { shortcut: 'Shift+Alt+X', state: 'Pressed' })
  await flushPromises()
  expect(calls('plugin:window').filter((call) => !call.startsWith('is_'))).toEqual(requests)
})

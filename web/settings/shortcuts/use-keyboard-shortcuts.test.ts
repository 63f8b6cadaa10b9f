import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { defineComponent } from 'vue'
import { createMemoryHistory, createRouter, type Router } from 'vue-router'
import { useState } from '@/core/state'
import { installFakeShell } from '@/core/testing/fake-shell'
import { useKeyboardShortcuts } from './use-keyboard-shortcuts'
import { useShortcuts } from './use-shortcuts'

const ran: string[] = []
vi.mock('./shortcut-actions', () => ({
  useShortcutActions: () => ({
    startStop: async () => void ran.push('start-stop'),
    continueEntry: async () => void ran.push('continue'),
    continueStop: async () => void ran.push('continue-stop'),
    focus: (target: string) => void ran.push(`focus ${target}`),
    toggleFloatingWidget: async () => void ran.push('toggle-widget'),
    showHelp: () => void ran.push('show-help'),
  }),
}))

let router: Router
let wrapper: VueWrapper

type Step = string | { key: string; ctrl?: boolean; meta?: boolean; alt?: boolean; shift?: boolean; repeat?: boolean } | { wait: number }

async function press(steps: Step[]) {
  for (const step of steps) {
    if (typeof step === 'object' && 'wait' in step) {
      vi.advanceTimersByTime(step.wait)
      continue
    }
    const key = typeof step === 'string' ? { key: step } : step
    window.dispatchEvent(
      new KeyboardEvent('keydown', { key: key.key, ctrlKey: key.ctrl, metaKey: key.meta, altKey: key.alt, shiftKey: key.shift, repeat: key.repeat, cancelable: true }),
    )
  }
  await flushPromises()
}

beforeEach(async () => {
  vi.useFakeTimers()
  ran.length = 0
  router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
  await router.push('/')
  const Host = defineComponent({ setup: () => useKeyboardShortcuts(), template: '<div />' })
  wrapper = mount(Host, { global: { plugins: [router] }, attachTo: document.body })
})

afterEach(() => {
  wrapper.unmount()
  vi.useRealTimers()
})

describe('single keys and sequences', () => {
  it.each<[string, Step[], string, string[]]>([
    ['g then r goes to reports', ['g', 'r'], '/reports', []],
    ['g then t goes to the timer', ['g', 't'], '/', []],
    ['g then g goes to tags', ['g', 'g'], '/tags', []],
    ['g then d within a second', ['g', { wait: 999 }, 'd'], '/dashboard', []],
    ['g, a pause over a second, then r runs continue / stop', ['g', { wait: 1001 }, 'r'], '/', ['continue-stop']],
    ['g then x ends the sequence', ['g', 'x', 'r'], '/', ['continue-stop']],
    ['s starts or stops', ['s'], '/', ['start-stop']],
    ['S with shift held counts as s', [{ key: 'S', shift: true }], '/', ['start-stop']],
    ['Ctrl+S does nothing', [{ key: 's', ctrl: true }], '/', []],
    ['Cmd+S does nothing', [{ key: 's', meta: true }], '/', []],
    ['Alt+G starts no sequence', [{ key: 'g', alt: true }, 'r'], '/', ['continue-stop']],
    ['the focus keys', ['d', 'p', 't'], '/', ['focus description', 'focus project', 'focus tags']],
    ['a held s acts once', ['s', { key: 's', repeat: true }, { key: 's', repeat: true }], '/', ['start-stop']],
    ['a held g goes nowhere', ['g', { key: 'g', repeat: true }, 'r'], '/reports', []],
  ])('%s', async (_, steps, path, actions) => {
    await press(steps)
    expect(router.currentRoute.value.path).toBe(path)
    expect(ran).toEqual(actions)
  })
})

it.each(['input', 'textarea', 'select'])('typing in a %s never triggers a shortcut', async (tag) => {
  const field = document.createElement(tag)
  document.body.appendChild(field)
  field.focus()
  await press(['s', 'g', 'r'])
  field.remove()
  expect(ran).toEqual([])
  expect(router.currentRoute.value.path).toBe('/')
})

it.each([
  ['a select button', '<button role="combobox" id="focus-me">Project</button>'],
  ['an open selection list', '<div role="listbox"><div role="option" tabindex="-1" id="focus-me">Site</div></div>'],
  ['an open menu', '<div role="menu"><div role="menuitem" tabindex="-1" id="focus-me">Settings</div></div>'],
])('letters typed to pick an item of %s trigger no shortcut', async (_, html) => {
  const host = document.createElement('div')
  host.innerHTML = html
  document.body.appendChild(host)
  document.getElementById('focus-me')!.focus()
  await press(['s', 'g', 'r'])
  host.remove()
  expect(ran).toEqual([])
  expect(router.currentRoute.value.path).toBe('/')
})

it.each<[string, Step]>([
  ['?', '?'],
  ['shift and /', { key: '/', shift: true }],
])('%s opens the help and Escape closes it', async (_, key) => {
  const help = useState('shortcuts-help', () => false)
  await press([key])
  expect(help.value).toBe(true)
  await press(['Escape'])
  expect(help.value).toBe(false)
})

it('a key another action holds is refused: each action keeps its own key', async () => {
  expect(useShortcuts().update('start-stop', 'C')).toBe('Already used by "Continue last entry"')
  await press(['c', 's'])
  expect(ran).toEqual(['continue', 'start-stop'])
})

it('acts on a rebound key at once', async () => {
  useShortcuts().update('start-stop', 'x')
  await press(['x'])
  expect(ran).toEqual(['start-stop'])
})

it.each([
  ['widget', false],
  ['main', true],
])('in the shell window %s, "g d" and "?" act: %s', async (label, acts) => {
  wrapper.unmount()
  const shell = installFakeShell({ label })
  wrapper = mount(defineComponent({ setup: () => useKeyboardShortcuts(), template: '<div />' }), { global: { plugins: [router] } })
  const help = useState('shortcuts-help', () => false)
  await press(['g', 'd', '?'])
  shell.uninstall()
  expect(router.currentRoute.value.path).toBe(acts ? '/dashboard' : '/')
  expect(help.value).toBe(acts)
})

import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { TimerStateMessage } from './messages'
import WidgetPage from './WidgetPage.vue'
import { installWidgetShell, type WidgetShell, type WidgetShellOptions } from './testing/widget-shell'

const idle: TimerStateMessage = {
  isRunning: false,
  formattedTime: '00:00:00',
  description: '',
  projectId: null,
  projectColor: 'var(--ui-text-muted)',
  tagIds: [],
  billable: true,
  startTime: null,
  canStart: true,
  startRefusal: null,
  unsaved: null,
}
const running: TimerStateMessage = {
  ...idle,
  isRunning: true,
  formattedTime: '00:45:00',
  description: 'Planning',
  projectId: 'p1',
  startTime: '2026-03-02T10:15:00.000Z',
}

let shell: WidgetShell
let wrapper: VueWrapper

async function mountPage(options: WidgetShellOptions = {}) {
  shell = installWidgetShell({ label: 'widget', ...options })
  wrapper = mount(WidgetPage, { attachTo: document.body })
  await flushPromises()
}

async function tick(ms = 50) {
  vi.advanceTimersByTime(ms)
  await flushPromises()
}

const pill = () => wrapper.get('[data-testid="widget-pill"]')
const updates = () => shell.sentTo('main', 'timer:update')

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'], now: new Date('2026-03-02T11:00:00Z') })
})
afterEach(() => {
  wrapper?.unmount()
  vi.useRealTimers()
})

describe('the pill', () => {
  it('announces itself once it listens, and draws the running timer the main window sends', async () => {
    await mountPage()
    expect(shell.sentTo('main', 'widget:ready')).toEqual([null])

    shell.deliver('timer:state', running)
    await tick()
    expect(pill().classes()).toContain('is-expanded')
    expect(wrapper.get('[data-testid="widget-time"]').text()).toBe('00:45:00')
    expect(wrapper.get('[data-testid="widget-toggle"]').attributes('aria-label')).toBe('Stop timer')

    await wrapper.get('[data-testid="widget-toggle"]').trigger('click')
    expect(shell.sentTo('main', 'timer:toggle')).toEqual([null])
  })

  it.each([
    ['idle, pointer away', false, idle, false],
    ['idle, pointer over', true, idle, true],
    ['running, pointer away', false, running, true],
  ])('%s: expanded %s', async (_, over, state, expanded) => {
    await mountPage({ commands: { is_cursor_over_widget: () => over } })
    shell.deliver('timer:state', state)
    await tick()
    expect(pill().classes().includes('is-expanded')).toBe(expanded)
    expect(wrapper.find('[data-testid="widget-toggle"]').exists()).toBe(expanded)
  })

  it('asks for the pointer every 50 ms and keeps its state when the question fails', async () => {
    let over: boolean | Error = true
    await mountPage({ commands: { is_cursor_over_widget: () => (over instanceof Error ? Promise.reject(over) : over) } })
    await tick(200)
    expect(shell.commands('is_cursor_over_widget')).toHaveLength(4)
    over = new Error('no window')
    await tick()
    expect(pill().classes()).toContain('is-expanded')
  })
})

describe('the editor', () => {
  async function openEditor(options: WidgetShellOptions = {}) {
    await mountPage(options)
    shell.deliver('timer:state', running)
    await tick()
    await wrapper.get('[data-testid="widget-chevron"]').trigger('click')
    await flushPromises()
  }

  it('grows the window upwards, makes the panel interactive and takes the focus; Done puts it back', async () => {
    await mountPage({ scale: 2 })
    shell.frames.set('widget', { x: 100, y: 500, width: 140, height: 30 })
    shell.deliver('timer:state', running)
    await tick()
    await wrapper.get('[data-testid="widget-chevron"]').trigger('click')
    await flushPromises()

    expect(shell.frames.get('widget')).toEqual({ x: 60, y: 240, width: 220, height: 290 })
    expect(shell.commands('set_widget_interactive')).toEqual([{ interactive: true }])
    expect(shell.commands('plugin:window|set_focus')).toEqual([{ label: 'widget' }])
    expect(wrapper.find('[data-testid="widget-editor"]').exists()).toBe(true)

    const polls = shell.commands('is_cursor_over_widget').length
    await tick(200)
    expect(shell.commands('is_cursor_over_widget')).toHaveLength(polls)

    await wrapper.findAll('button').find((b) => b.text() === 'Done')!.trigger('click')
    await flushPromises()
    expect(wrapper.find('[data-testid="widget-editor"]').exists()).toBe(false)
    expect(shell.commands('set_widget_interactive')).toEqual([{ interactive: true }, { interactive: false }])
    expect(shell.frames.get('widget')).toEqual({ x: 100, y: 500, width: 140, height: 30 })
  })

  it.each([
    ['Done', () => wrapper.findAll('button').find((b) => b.text() === 'Done')!.trigger('click')],
    ['the chevron again', () => wrapper.get('[data-testid="widget-chevron"]').trigger('click')],
  ])('gives the keyboard back to what had it when the editor closes by %s', async (_, close) => {
    await mountPage()
    shell.deliver('timer:state', running)
    await tick()
    const chevron = wrapper.get<HTMLButtonElement>('[data-testid="widget-chevron"]')
    chevron.element.focus()
    await chevron.trigger('click')
    await flushPromises()
    wrapper.get<HTMLInputElement>('[data-testid="widget-description"]').element.focus()

    await close()
    await flushPromises()
    expect(document.activeElement).toBe(wrapper.get('[data-testid="widget-chevron"]').element)
  })

  it('opens the editor below the pill near the top of the screen, and goes back to where it was unless dragged meanwhile', async () => {
    await openEditor()
    // The pill stays at y 20, at the top of the grown window; x is kept on the screen.
    expect(shell.frames.get('widget')).toEqual({ x: 0, y: 20, width: 220, height: 290 })
    expect(wrapper.get('[data-testid="widget-page"]').classes()).toContain('flex-col-reverse')
    const done = () => wrapper.findAll('button').find((b) => b.text() === 'Done')!.trigger('click')
    await done()
    await flushPromises()
    expect(shell.frames.get('widget')).toEqual({ x: 20, y: 20, width: 140, height: 30 })

    await wrapper.get('[data-testid="widget-chevron"]').trigger('click')
    await flushPromises()
    shell.frames.set('widget', { x: 300, y: 100, width: 220, height: 290 })
    await done()
    await flushPromises()
    expect(shell.frames.get('widget')).toEqual({ x: 340, y: 100, width: 140, height: 30 })
    expect(wrapper.get('[data-testid="widget-page"]').classes()).not.toContain('flex-col-reverse')
  })

  it('sends every keystroke, ignores the echo for 500 ms and never overwrites the field it is typing in', async () => {
    await openEditor()
    const field = wrapper.get<HTMLInputElement>('[data-testid="widget-description"]')
    await field.trigger('focus')
    await field.setValue('Plan')
    await field.setValue('Plann')
    expect(updates()).toEqual([{ description: 'Plan' }, { description: 'Plann' }])

    shell.deliver('timer:state', { ...running, formattedTime: '00:45:01', description: 'Plan', projectId: 'p2' })
    await tick(100)
    expect(wrapper.get('[data-testid="widget-time"]').text()).toBe('00:45:01')
    expect(field.element.value).toBe('Plann')
    expect(wrapper.get('[aria-label="Project"]').text()).toBe('No project')

    await tick(400)
    shell.deliver('timer:state', { ...running, description: 'Plan', billable: false })
    await flushPromises()
    expect(field.element.value).toBe('Plann')
    expect(wrapper.get('[data-testid="widget-billable"]').attributes('aria-pressed')).toBe('false')
  })

  it('takes the main window\'s values at once when the timer stops during the quiet time, except a focused description', async () => {
    await openEditor()
    const field = wrapper.get<HTMLInputElement>('[data-testid="widget-description"]')
    await field.trigger('focus')
    await field.setValue('Draft')
    await wrapper.get('[data-testid="widget-billable"]').trigger('click')
    expect(updates()).toEqual([{ description: 'Draft' }, { billable: false }])

    shell.deliver('timer:state', { ...idle, billable: true, description: '' })
    await flushPromises()
    expect(wrapper.get('[data-testid="widget-billable"]').attributes('aria-pressed')).toBe('true')
    expect(field.element.value).toBe('Draft')
    expect(wrapper.find('[data-testid="widget-start"]').exists()).toBe(false)
    expect(wrapper.find('[data-testid="widget-editor"]').exists()).toBe(true)
  })

  it.each([
    ['930', '09:30', [{ startTime: '2026-03-02T09:30:00.000Z' }]],
    ['2359', '10:15', []],
  ])('commits a typed start %s as %s', async (typed, shown, sent) => {
    await openEditor()
    const start = wrapper.get<HTMLInputElement>('[data-testid="widget-start"]')
    expect(start.element.value).toBe('10:15')
    start.element.value = typed
    await start.trigger('input')
    await start.trigger('change')
    expect(start.element.value).toBe(shown)
    expect(updates()).toEqual(sent)
  })
})

// Edits a save could not store: the pill warns, the editor says "Not saved" with the reason and its
// "Save again" asks the main window for a save (an update without fields); a state without them clears both.
describe('edits not saved', () => {
  const failed: TimerStateMessage = { ...running, unsaved: { reason: 'Service unavailable' } }
  const pillMark = () => wrapper.find('[data-testid="widget-pill-unsaved"]')
  const editorMark = () => wrapper.find('[data-testid="widget-unsaved"]')

  it.each([
    ['sent by the main window', failed, 'Not saved: Service unavailable', 'Not saved: Service unavailable'],
    ['with no reason', { ...running, unsaved: { reason: null } }, 'Not saved', 'Not saved'],
    ['stored since', running, null, null],
  ])('%s: the pill and the editor say so', async (_, state, pillTitle, editorTitle) => {
    await mountPage()
    shell.deliver('timer:state', failed)
    shell.deliver('timer:state', state)
    await tick()
    expect(pillMark().exists() ? pillMark().attributes('title') : null).toBe(pillTitle)

    await (pillMark().exists() ? pillMark() : wrapper.get('[data-testid="widget-chevron"]')).trigger('click')
    await flushPromises()
    expect(wrapper.find('[data-testid="widget-editor"]').exists()).toBe(true)
    expect(editorMark().exists() ? editorMark().attributes('title') : null).toBe(editorTitle)
  })

  it('"Save again" asks the main window to save, with no field of its own', async () => {
    await mountPage()
    shell.deliver('timer:state', failed)
    await tick()
    await pillMark().trigger('click')
    await flushPromises()
    await wrapper.get('[data-testid="widget-save-again"]').trigger('click')
    await flushPromises()
    expect(updates()).toEqual([{}])
  })
})

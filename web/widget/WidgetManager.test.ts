import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import type { User } from '../core/session-types'
import { useState } from '../core/state'
import { showToast } from '../core/ui/toast'
import type { Project } from '../core/workspace-types'
import { entryAt } from '../core/testing/entries'
import { joinWorkspaces } from '../core/testing/workspaces'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import type { TimeEntry } from '../core/time-entry-types'
import { useTimer } from '../timer/use-timer'
import { useTimerForm } from '../timer/use-timer-form'
import type { TimerStateMessage } from './messages'
import { useWidget } from './use-widget'
import WidgetManager from './WidgetManager.vue'
import { installWidgetShell, type WidgetShell, type WidgetShellOptions } from './testing/widget-shell'

let api: FakeApi
vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

function runningEntry(fields: Partial<TimeEntry> = {}): TimeEntry {
  return { ...entryAt(new Date(Date.now() - 65_000), 0), endTime: null, duration: null, ...fields }
}

async function startRunning(entry = runningEntry()): Promise<TimeEntry> {
  api.on('GET', '/api/time-entries/current', () => entry)
  await useTimer().fetchCurrent()
  return entry
}

async function mountManager(options: WidgetShellOptions = {}) {
  const shell = installWidgetShell(options)
  const wrapper = mount(WidgetManager)
  await flushPromises()
  return { shell, wrapper }
}

const ada: User = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
const signedIn = () => useState<User | null>('auth-user', () => null)

const lastState = (shell: WidgetShell) => shell.sentTo('widget', 'timer:state').at(-1) as TimerStateMessage | undefined

beforeEach(() => {
  api = createFakeApi()
  api.on('GET', '/api/time-entries/current', () => null)
  signedIn().value = ada
  joinWorkspaces({ w1: 'owner' })
})

describe('showing and hiding', () => {
  it('shows the widget at start when no choice is stored and sends it the current state at once', async () => {
    useState<Project[]>('projects', () => []).value = [
      { id: 'p1', name: 'Apollo', color: '#ff0000', description: null, currency: 'EUR', clientId: null, archived: false },
    ]
    await startRunning()
    useTimerForm().edit('description', 'Writing')
    const { shell } = await mountManager()

    expect(shell.shown.has('widget')).toBe(true)
    expect(useWidget().isWidgetVisible.value).toBe(true)
    expect(lastState(shell)).toMatchObject({ isRunning: true, formattedTime: '00:01:05', description: 'Writing' })
    expect(shell.sentTo('widget', 'widget:data').at(-1)).toEqual({
      projects: [
        { label: 'No project', value: null, color: 'var(--ui-text-muted)' },
        { label: 'Apollo', value: 'p1', color: '#ff0000' },
      ],
      tags: [],
    })
  })

  it('keeps the widget hidden when it was switched off, and the status-bar entry shows it and stores the choice', async () => {
    const { shell } = await mountManager({ settings: { widgetEnabled: false } })
    expect(shell.shown.size).toBe(0)

    shell.deliver('tray:toggle-widget', null)
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(true)
    expect(shell.settings.get('widgetEnabled')).toBe(true)

    shell.deliver('tray:toggle-widget', null)
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(false)
    expect(shell.settings.get('widgetEnabled')).toBe(false)
  })

  it('sends nothing while hidden, not even the running seconds', async () => {
    vi.useFakeTimers({ now: new Date('2026-03-02T10:00:00Z') })
    try {
      await startRunning()
      const { shell } = await mountManager({ settings: { widgetEnabled: false } })
      await vi.advanceTimersByTimeAsync(3000)
      shell.deliver('widget:ready', null)
      expect(shell.emitted).toEqual([])
    } finally {
      vi.useRealTimers()
    }
  })

  it('gives a re-shown widget the state of that moment, not what it drew before it was hidden', async () => {
    const entry = await startRunning()
    const { shell } = await mountManager()
    expect(lastState(shell)?.isRunning).toBe(true)

    await useWidget().toggleWidget()
    api.on('POST', '/api/time-entries/stop', () => ({ ...entry, endTime: new Date().toISOString() }))
    await useTimer().stop()
    await nextTick()
    expect(lastState(shell)?.isRunning).toBe(true)

    await useWidget().toggleWidget()
    await nextTick()
    expect(lastState(shell)).toMatchObject({ isRunning: false, formattedTime: '00:00:00', startTime: null })
  })

  it('does nothing without the widget panel, and a missing widget window leaves it hidden', async () => {
    const none = await mountManager({ capabilities: [] })
    expect(none.shell.invocations).toEqual([])
    none.wrapper.unmount()

    const missing = await mountManager({ windows: ['main'] })
    expect(missing.shell.shown.size).toBe(0)
    expect(useWidget().isWidgetVisible.value).toBe(false)
    await useWidget().toggleWidget()
    expect(missing.shell.settings.get('widgetEnabled')).toBe(true)
  })

  it.each([
    ['switched on', true, true],
    ['switched off', false, false],
  ])('stays hidden while signed out, also for the status-bar entry, and after a sign-in shows when %s', async (_, enabled, shownAfter) => {
    signedIn().value = null
    const { shell } = await mountManager({ settings: { widgetEnabled: enabled } })
    expect(shell.shown.size).toBe(0)
    if (enabled) {
      shell.deliver('tray:toggle-widget', null)
      await flushPromises()
      expect(shell.shown.size).toBe(0)
    }

    signedIn().value = ada
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(shownAfter)
    expect(useWidget().isWidgetVisible.value).toBe(shownAfter)
  })

  it('hides a widget window a signed-out page finds shown (the page was reloaded)', async () => {
    signedIn().value = null
    const shell = installWidgetShell()
    shell.shown.add('widget')
    mount(WidgetManager)
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(false)
  })

  it('hides the widget at sign-out and keeps the stored choice for the next sign-in', async () => {
    const { shell } = await mountManager({ settings: { widgetEnabled: true } })
    expect(shell.shown.has('widget')).toBe(true)

    signedIn().value = null
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(false)
    expect(shell.settings.get('widgetEnabled')).toBe(true)

    signedIn().value = ada
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(true)
    expect(lastState(shell)).toMatchObject({ isRunning: false })
  })

  it('hides the widget when it goes away, leaving the stored choice alone', async () => {
    const { shell, wrapper } = await mountManager({ settings: { widgetEnabled: true } })
    wrapper.unmount()
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(false)
    expect(shell.settings.get('widgetEnabled')).toBe(true)
    shell.deliver('tray:toggle-widget', null)
    await flushPromises()
    expect(shell.shown.has('widget')).toBe(false)
  })
})

describe('commands from the widget', () => {
  it('starts one timer for two quick presses, with the form as it stands', async () => {
    const answer = deferred<TimeEntry>()
    api.on('POST', '/api/time-entries/start', () => answer.promise)
    useTimerForm().edit('description', 'Review')
    const { shell } = await mountManager()

    shell.deliver('timer:toggle', null)
    shell.deliver('timer:toggle', null)
    answer.resolve(runningEntry({ description: 'Review' }))
    await flushPromises()

    expect(api.sent('POST', '/api/time-entries/start')).toHaveLength(1)
    expect(api.sent('POST', '/api/time-entries/start')[0]?.body).toEqual({ description: 'Review', projectId: null, tagIds: [], billable: true })
    expect(useTimer().isRunning.value).toBe(true)
  })

  it('re-reads the running timer when a stop fails', async () => {
    await startRunning()
    api.on('POST', '/api/time-entries/stop', () => apiError(500))
    const { shell } = await mountManager()
    const reads = api.sent('GET', '/api/time-entries/current').length

    shell.deliver('timer:toggle', null)
    await flushPromises()
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(reads + 1)
  })

  it('a stop of a timer replaced elsewhere names the shown one, shows the other and warns', async () => {
    const shown = await startRunning()
    const other = runningEntry({ description: 'Started elsewhere' })
    api.on('POST', '/api/time-entries/stop', () => apiError(409))
    const { shell } = await mountManager()
    api.on('GET', '/api/time-entries/current', () => other)

    shell.deliver('timer:toggle', null)
    await flushPromises()
    expect(api.sent('POST', '/api/time-entries/stop')[0]?.query).toEqual({ id: shown.id })
    expect(useTimer().currentEntry.value?.id).toBe(other.id)
    expect(showToast).toHaveBeenCalledWith({ title: 'Another timer is running', description: 'It was started elsewhere — showing it here.', color: 'warning' })
  })

  it('keeps one save in flight and then saves the newest values in one, so fast typing never lands an older text', async () => {
    const entry = await startRunning()
    const first = deferred<TimeEntry>()
    const puts: unknown[] = []
    api.on('PUT', `/api/time-entries/${entry.id}`, (request) => {
      puts.push(request.body)
      return puts.length === 1 ? first.promise : { ...entry, ...(request.body as object) }
    })
    const { shell } = await mountManager()

    shell.deliver('timer:update', { description: 'W' })
    await flushPromises()
    for (const text of ['Wr', 'Wri', 'Writ']) shell.deliver('timer:update', { description: text })
    shell.deliver('timer:update', { startTime: '2026-03-02T08:00:00.000Z' })
    await flushPromises()
    expect(puts).toHaveLength(1)
    expect(useTimerForm().description.value).toBe('Writ')

    first.resolve({ ...entry, description: 'W' })
    await flushPromises()
    expect(puts).toEqual([{ description: 'W' }, { description: 'Writ', startTime: '2026-03-02T08:00:00.000Z' }])
    expect(useTimer().currentEntry.value?.description).toBe('Writ')
  })

  // Off the home page the form was never filled by the timer bar: an edit in the widget changes that field only.
  it('saves only the field edited in the widget, and shows the running entry it edits', async () => {
    const entry = await startRunning(runningEntry({ description: 'Report', projectId: 'p1', timeEntryTags: [{ tag: { id: 't1', name: 'ops', color: '#888888' } }] }))
    api.on('PUT', `/api/time-entries/${entry.id}`, (request) => ({ ...entry, ...(request.body as object) }))
    const { shell } = await mountManager()
    expect(lastState(shell)).toMatchObject({ description: 'Report', projectId: 'p1', tagIds: ['t1'] })

    shell.deliver('timer:update', { billable: false })
    await flushPromises()
    expect(api.sent('PUT', `/api/time-entries/${entry.id}`).map((r) => r.body)).toEqual([{ billable: false }])
  })

  it('stops at the press, ahead of the save under way, and saves the last edit into the stopped entry', async () => {
    const entry = await startRunning()
    const first = deferred<TimeEntry>()
    const order: string[] = []
    api.on('PUT', `/api/time-entries/${entry.id}`, (request) => {
      order.push(`PUT ${(request.body as { description: string }).description}`)
      return order.length === 1 ? first.promise : { ...entry, ...(request.body as object) }
    })
    api.on('POST', '/api/time-entries/stop', () => {
      order.push('stop')
      return { ...entry, endTime: new Date().toISOString() }
    })
    const { shell } = await mountManager()

    shell.deliver('timer:update', { description: 'Fix' })
    await flushPromises()
    shell.deliver('timer:update', { description: 'Fix bug' })
    shell.deliver('timer:toggle', null)
    await flushPromises()
    expect(order).toEqual(['PUT Fix', 'stop'])
    first.resolve({ ...entry, description: 'Fix' })
    await flushPromises()
    expect(order).toEqual(['PUT Fix', 'stop', 'PUT Fix bug'])
  })

  // The widget learns of edits a save could not store, and its "Save again" (an update without fields) saves them.
  it('tells the widget of edits not saved, and saves them again when it asks with an empty update', async () => {
    const entry = await startRunning()
    let down = true
    api.on('PUT', `/api/time-entries/${entry.id}`, (request) => (down ? apiError(503, 'Service unavailable') : { ...entry, ...(request.body as object) }))
    const { shell } = await mountManager()
    expect(lastState(shell)?.unsaved).toBeNull()

    shell.deliver('timer:update', { description: 'Fix' })
    await flushPromises()
    expect(lastState(shell)).toMatchObject({ description: 'Fix', unsaved: { reason: 'Service unavailable' } })

    down = false
    shell.deliver('timer:update', {})
    await flushPromises()
    expect(api.sent('PUT', `/api/time-entries/${entry.id}`).map((r) => r.body)).toEqual([{ description: 'Fix' }, { description: 'Fix' }])
    expect(lastState(shell)?.unsaved).toBeNull()
  })

  it('changes only the form while no timer runs, and a start time alone changes nothing', async () => {
    const { shell } = await mountManager()
    shell.deliver('timer:update', { description: 'Later', projectId: 'p2', tagIds: ['t1'], billable: false })
    shell.deliver('timer:update', { startTime: '2026-03-02T08:00:00.000Z' })
    await flushPromises()
    const form = useTimerForm()
    expect([form.description.value, form.projectId.value, form.tagIds.value, form.billable.value]).toEqual(['Later', 'p2', ['t1'], false])
    expect(api.requests.filter((r) => r.method !== 'GET')).toEqual([])
  })

  it('answers "widget:ready" with both messages', async () => {
    const { shell } = await mountManager()
    const before = shell.emitted.length
    shell.deliver('widget:ready', null)
    expect(shell.emitted.slice(before).map((e) => `${e.target} ${e.event}`)).toEqual(['widget timer:state', 'widget widget:data'])
  })
})

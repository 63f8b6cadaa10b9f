// What a stop, a start and a continue write, whichever way the user presses them: a stop sends only what the
// user changed in this window, and only once the service has accepted it; a start or continue names the
// workspace of the record it copies, or of the form it comes from.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { entryAt } from '@/core/testing/entries'
import { joinWorkspaces } from '@/core/testing/workspaces'
import { apiError, createFakeApi, deferred, type FakeApi } from '@/core/testing/fake-api'
import type { TimeEntry } from '@/core/time-entry-types'
import CalendarEditPopover from '@/dashboard/calendar/CalendarEditPopover.vue'
import { useShortcutActions } from '@/settings/shortcuts/shortcut-actions'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { useEntryActions } from '@/timer/use-entry-actions'
import { useTimer } from '@/timer/use-timer'
import { useTimerForm } from '@/timer/use-timer-form'
import { useTimerToggle } from '@/timer/use-timer-toggle'
import { installWidgetShell } from '@/widget/testing/widget-shell'
import WidgetManager from '@/widget/WidgetManager.vue'

let api: FakeApi
vi.mock('@/core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('@/core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))
vi.mock('vue-router', () => ({ useRoute: () => ({ path: '/dashboard' }), useRouter: () => ({ push: vi.fn() }) }))

const running = (fields: Partial<TimeEntry> & { tags?: string[] }): TimeEntry => ({
  ...entryAt(new Date(Date.now() - 600_000), 0, fields),
  endTime: null,
  duration: null,
})

// What the service holds: the running entry, and how it answers a stop.
let current: TimeEntry | null
let refuseStop: boolean

// Unmounted after each test: a timer bar left mounted would keep the toggle for itself.
const mounted: Array<{ unmount(): void }> = []
function kept<T extends { unmount(): void }>(wrapper: T): T {
  mounted.push(wrapper)
  return wrapper
}

async function mountBar() {
  const wrapper = kept(mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } }))
  await flushPromises()
  return wrapper
}

async function mountWidgetManager() {
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
  const shell = installWidgetShell()
  kept(mount(WidgetManager))
  await flushPromises()
  return shell
}

const read = async () => {
  await useTimer().fetchCurrent()
  await flushPromises()
}

/** The writes sent to entries, as "METHOD path query body". */
const writes = () =>
  api.requests
    .filter((r) => r.method !== 'GET')
    .map((r) => [r.method, r.path, r.query && JSON.stringify(r.query), r.body && JSON.stringify(r.body)].filter(Boolean).join(' '))

/** The workspace and body of every start sent. */
const startsSent = () =>
  api.apiFetch.mock.calls
    .filter(([path, options]) => path === '/api/time-entries/start' && options?.method === 'POST')
    .map(([, options]) => ({ workspaceId: (options as { workspaceId?: string }).workspaceId, body: options?.body }))

beforeEach(() => {
  api = createFakeApi()
  // The user owns both workspaces: what is gated on the role is open once the list has answered.
  joinWorkspaces({ personal: 'owner', team: 'owner' })
  current = null
  refuseStop = false
  api.on('GET', '/api/projects', () => [])
  api.on('GET', '/api/tags', () => [])
  api.on('GET', '/api/integrations', () => [])
  api.on('GET', '/api/workspaces', () => [])
  api.on('GET', '/api/time-entries/suggestions', () => [])
  api.on('GET', '/api/time-entries/current', () => current)
  api.on('POST', '/api/time-entries/stop', () => {
    if (refuseStop || !current) return apiError(409)
    const stopped = { ...current, endTime: new Date().toISOString(), pushResults: [] }
    current = null
    return stopped
  })
  api.on('PUT', /^\/api\/time-entries\/[^/]+$/, (r) => ({ ...entryAt(new Date(), 5), ...(r.body as object), pushResults: [] }))
  api.on('POST', '/api/time-entries/start', (r) => (current = running({ id: 'new', ...(r.body as object) })))
})

afterEach(() => {
  mounted.splice(0).forEach((wrapper) => wrapper.unmount())
  document.body.innerHTML = ''
})

describe('a stop', () => {
  // Each way in: how the window is opened, and the press.
  const STOP_PATHS: Array<[string, () => Promise<() => Promise<unknown>>]> = [
    ['the timer bar', async () => {
      const bar = await mountBar()
      return () => bar.get('[aria-label="Stop timer"]').trigger('click')
    }],
    // The top bar reports a failure itself; the toggle passes it on.
    ['the top bar', async () => () => useTimerToggle().toggle().catch(() => undefined)],
    ['the s key', async () => () => useShortcutActions().startStop(false)],
    ['the r key', async () => () => useShortcutActions().continueStop(true)],
    ['the global start/stop shortcut', async () => () => useShortcutActions().startStop(true)],
    ['the global continue/stop shortcut', async () => () => useShortcutActions().continueStop(false)],
    ['the widget', async () => {
      const shell = await mountWidgetManager()
      return async () => shell.deliver('timer:toggle', null)
    }],
  ]

  // What happened before the press, and the writes the press must send (the window showed entry "A").
  const SITUATIONS: Array<[string, () => Promise<void>, string[]]> = [
    ['a fresh load off the home page', async () => {}, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a stale form', async () => {
      // Renamed on another device, unseen here; the user changed the tags here.
      current = { ...current!, description: 'Renamed elsewhere' }
      useTimerForm().edit('tagIds', ['t2'])
    }, ['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"tagIds":["t2"]}']],
    ['a timer replaced elsewhere', async () => {
      // The user had typed into A here; what they typed belongs to A, not to the timer that replaced it.
      useTimerForm().edit('description', 'Mine')
      current = running({ id: 'B', description: 'Started elsewhere' })
      await read()
    }, ['POST /api/time-entries/stop {"id":"B"}']],
    ['a refused stop', async () => {
      // Stopped elsewhere; the user had typed a new description here.
      useTimerForm().edit('description', 'Mine')
      refuseStop = true
      current = null
    }, ['POST /api/time-entries/stop {"id":"A"}']],
  ]

  const CASES = STOP_PATHS.flatMap(([path, open]) => SITUATIONS.map(([situation, before, sent]) => [path, situation, open, before, sent] as const))

  it.each(CASES)('from %s after %s sends only what the user changed, after the stop', async (_path, _situation, open, before, sent) => {
    current = running({ id: 'A', description: 'Report', projectId: 'p1', tags: ['t1'] })
    await read()
    const press = await open()
    await before()
    await press()
    await flushPromises()
    expect(writes()).toEqual(sent)
  })
})

describe('a start or continue', () => {
  const FROM_TEAM = () => entryAt(new Date(Date.now() - 7_200_000), 30, { description: 'Harbour report', workspaceId: 'team', projectId: 'tp', tags: ['tt'] })

  // Each way in, with the workspace switch it meets, and the start it must send.
  const START_PATHS: Array<[string, () => Promise<void>, { workspaceId: string; body: object }]> = [
    ['a row\'s continue, the stop answered after a switch', async () => {
      useActiveWorkspaceId().value = 'team'
      current = running({ workspaceId: 'team' })
      await read()
      const stop = deferred<TimeEntry>()
      api.on('POST', '/api/time-entries/stop', () => stop.promise)
      const pressed = useEntryActions({ create: vi.fn(), update: vi.fn(), remove: vi.fn() }).start(FROM_TEAM())
      useActiveWorkspaceId().value = 'personal'
      stop.resolve({ ...current!, endTime: new Date().toISOString() })
      await pressed
    }, { workspaceId: 'team', body: { description: 'Harbour report', projectId: 'tp', billable: true, tagIds: ['tt'] } }],
    ['the c key, the last entry answered after a switch', async () => {
      useActiveWorkspaceId().value = 'team'
      const last = deferred<{ entries: TimeEntry[]; total: number }>()
      api.on('GET', '/api/time-entries', () => last.promise)
      const pressed = useShortcutActions().continueEntry(true)
      useActiveWorkspaceId().value = 'personal'
      last.resolve({ entries: [FROM_TEAM()], total: 1 })
      await pressed
    }, { workspaceId: 'team', body: { description: 'Harbour report', projectId: 'tp', billable: true, tagIds: ['tt'] } }],
    ['the widget, after a switch', async () => {
      useActiveWorkspaceId().value = 'personal'
      const shell = await mountWidgetManager()
      shell.deliver('timer:update', { description: 'Harbour report', projectId: 'pp', tagIds: ['pt'] })
      useActiveWorkspaceId().value = 'team'
      shell.deliver('timer:toggle', null)
    }, { workspaceId: 'team', body: { description: 'Harbour report', projectId: null, tagIds: [], billable: true } }],
    ['a planned block\'s "Start timer", after a switch', async () => {
      useActiveWorkspaceId().value = 'team'
      const plan = { id: 's1', description: 'Harbour report', projectId: 'tp', project: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z', duration: 3600 }
      const anchorRect = { top: 100, left: 100, right: 200, bottom: 164, width: 100, height: 64 }
      kept(mount(CalendarEditPopover, { props: { anchorRect, workspaceId: 'team', entry: plan }, attachTo: document.body }))
      await flushPromises()
      useActiveWorkspaceId().value = 'personal'
      ;[...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) => b.textContent?.includes('Start timer'))!.click()
    }, { workspaceId: 'team', body: { description: 'Harbour report', projectId: 'tp' } }],
    ['the timer bar, after a switch', async () => {
      useActiveWorkspaceId().value = 'personal'
      const bar = await mountBar()
      const form = useTimerForm()
      form.edit('description', 'Harbour report')
      form.edit('projectId', 'pp')
      form.edit('tagIds', ['pt'])
      useActiveWorkspaceId().value = 'team'
      await flushPromises()
      await bar.get('[aria-label="Start timer"]').trigger('click')
    }, { workspaceId: 'team', body: { description: 'Harbour report', projectId: null, tagIds: [], billable: true } }],
  ]

  it.each(START_PATHS)('from %s names the workspace of what it copies', async (_path, press, start) => {
    await press()
    await flushPromises()
    expect(startsSent()).toEqual([start])
  })
})

// What a stop, a start and a continue write, whichever way the user presses them: a stop leaves at the press,
// then saves into the stopped entry only what the user typed or chose in this window (a failed save leaves
// the edit in the entry's draft, marked not saved, for its row); whatever else wrote the
// form (a refused plan or copy, a list, a switch, the stream) writes nothing over the running entry; a start
// or continue names the workspace of the record it copies, or of the form it comes from.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import type { User } from '@/core/session-types'
import { resetAllState, useState } from '@/core/state'
import { entryAt } from '@/core/testing/entries'
import { joinWorkspaces } from '@/core/testing/workspaces'
import { ApiError } from '@/core/api'
import { draftChanges, draftFailure } from '@/core/edit-draft'
import { entryDrafts, entryFields } from '@/core/entry-drafts'
import { apiError, createFakeApi, deferred, type FakeApi } from '@/core/testing/fake-api'
import type { TimeEntry } from '@/core/time-entry-types'
import { useProjects } from '@/core/requests/projects'
import { useTags } from '@/core/requests/tags'
import { showToast } from '@/core/ui/toast'
import CalendarEditPopover from '@/dashboard/calendar/CalendarEditPopover.vue'
import CalendarScheduleModal from '@/dashboard/calendar/CalendarScheduleModal.vue'
import { useShortcutActions } from '@/settings/shortcuts/shortcut-actions'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { useEntryActions } from '@/timer/use-entry-actions'
import { useFormRecords } from '@/timer/use-form-records'
import { useTimer } from '@/timer/use-timer'
import { useTimerForm } from '@/timer/use-timer-form'
import { useTimerToggle } from '@/timer/use-timer-toggle'
import { useSaveEdits } from '@/timer/use-save-edits'
import { ENDED_ELSEWHERE_HINT, STOPPED_NOT_SAVED_HINT } from '@/timer/edit-messages'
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
  ...entryAt(new Date(Date.now() - 600_000), 0, { workspaceId: 'personal', ...fields }),
  endTime: null,
  duration: null,
})

// What the service holds: the running entry, its lists, and how it answers a stop and an edit.
let current: TimeEntry | null
let refuseStop: boolean
let failSaves: boolean
// How a failing save fails: by default the service is away.
let saveFailure: () => Error
let projects: string[]
let tags: string[]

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

/** Signs the user in: their drafts are kept in storage. */
function signIn(): void {
  useState<User | null>('auth-user', () => null).value = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }
}

async function mountWidgetManager() {
  signIn()
  const shell = installWidgetShell()
  kept(mount(WidgetManager))
  await flushPromises()
  return shell
}

/** The user's edits kept in the draft of entry `id`, and why their last save failed (undefined: none failed). */
function draftOf(id: string) {
  const draft = entryDrafts.draft(id)
  return { edits: draftChanges(draft, entryFields(running({ id }))), failure: draftFailure(draft)?.reason }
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
  failSaves = false
  saveFailure = () => apiError(503)
  projects = ['p1']
  tags = ['t1', 't2']
  vi.mocked(showToast).mockClear()
  api.on('GET', '/api/projects', () => projects.map((id) => ({ id, name: id, color: '#123456', archived: false })))
  api.on('GET', '/api/tags', () => tags.map((id) => ({ id, name: id, color: '#123456' })))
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
  api.on('PUT', /^\/api\/time-entries\/[^/]+$/, (r) => {
    if (failSaves) return saveFailure()
    if (current && r.path.endsWith(`/${current.id}`)) current = { ...current, ...(r.body as object) }
    return { ...entryAt(new Date(), 5), ...(r.body as object), pushResults: [] }
  })
  api.on('POST', '/api/time-entries/start', (r) => (current ? apiError(409) : (current = running({ id: 'new', ...(r.body as object) }))))
})

afterEach(() => {
  mounted.splice(0).forEach((wrapper) => wrapper.unmount())
  document.body.innerHTML = ''
})

const PLAN = { id: 's1', description: 'PLAN TEXT', projectId: 'p1', project: null, startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T10:00:00.000Z', duration: 3600 }
const COPIED = () => entryAt(new Date(Date.now() - 7_200_000), 30, { description: 'Copied row', workspaceId: 'personal', projectId: 'p1', tags: ['t2'] })

/** A planned block's popover, its "Start timer" pressed. */
async function startPlannedBlock(): Promise<void> {
  kept(mount(CalendarEditPopover, { props: { anchorRect: { top: 100, left: 100, right: 200, bottom: 164, width: 100, height: 64 }, workspaceId: 'personal', entry: PLAN }, attachTo: document.body }))
  await flushPromises()
  clickDialogButton('Start timer')
  await flushPromises()
}

/** Clicks the button of that name in an open dialog or popover. */
function clickDialogButton(name: string): void {
  ;[...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) => b.textContent?.includes(name))!.click()
}

/** The window shows no timer while the service runs "A" (started on another device, unseen here). */
async function unseenElsewhere(): Promise<void> {
  const shown = current
  current = null
  await read()
  current = shown
}

/** The window's lists as the page loaded them, checked against the form as the bar and the widget do. */
async function listsLoaded(): Promise<void> {
  await Promise.all([useProjects().fetch(), useTags().fetch()])
  useFormRecords()
  await flushPromises()
}

/** The writes of entries but the starts: saves and stops (a start copies, it writes no entry shown). */
const entryWrites = () => writes().filter((write) => !write.startsWith('POST /api/time-entries/start'))

// Each way in: how the window is opened, and the press.
const STOP_PATHS: Array<[string, () => Promise<() => Promise<unknown>>]> = [
  ['the timer bar', async () => {
    const bar = await mountBar()
    return () => bar.get('[aria-label="Stop timer"]').trigger('click')
  }],
  ['Ctrl+Enter in the description', async () => {
    const bar = await mountBar()
    return () => bar.get('[data-testid="timer-description"]').trigger('keydown', { key: 'Enter', ctrlKey: true })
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
  ['a row\'s Continue while running', async () => () => useEntryActions({ latest: vi.fn(), create: vi.fn(), remove: vi.fn(), refresh: vi.fn() }).start(COPIED())],
]

describe('a stop', () => {
  // What happened before the press, and the writes to "A" the press must send (the window showed "A").
  const SITUATIONS: Array<[string, () => Promise<void>, string[]]> = [
    ['a fresh load off the home page', async () => {}, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a stale form', async () => {
      // Renamed on another device, unseen here; the user changed the tags here.
      current = { ...current!, description: 'Renamed elsewhere' }
      useTimerForm().edit('tagIds', ['t2'])
    }, ['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"tagIds":["t2"]}']],
    ['a timer replaced elsewhere', async () => {
      // The user had typed into A here; what they typed belongs to A, which keeps it, not to the timer that replaced it.
      useTimerForm().edit('description', 'Mine')
      current = running({ id: 'B', description: 'Started elsewhere' })
      await read()
    }, ['PUT /api/time-entries/A {"description":"Mine"}', 'POST /api/time-entries/stop {"id":"B"}']],
    ['a refused stop', async () => {
      // Stopped elsewhere; the user had typed a new description here, which A keeps.
      useTimerForm().edit('description', 'Mine')
      refuseStop = true
      current = null
    }, ['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"description":"Mine"}']],
    // Every other writer of the form, its start refused or failing: nothing of it reaches "A".
    ['a planned block\'s "Start timer" refused', startPlannedBlock, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a planned block\'s "Start timer" failing', async () => {
      api.on('POST', '/api/time-entries/start', () => apiError(503))
      await startPlannedBlock()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['the Plan dialog\'s "Start timer" refused', async () => {
      const dialog = kept(mount(CalendarScheduleModal, { props: { date: '2030-03-06', startHour: 9 }, attachTo: document.body }))
      await dialog.setProps({ open: true })
      await flushPromises()
      const description = document.querySelector<HTMLInputElement>('[role="dialog"] input[placeholder="What are you planning to work on?"]')!
      description.value = 'DIALOG PLAN'
      description.dispatchEvent(new Event('input'))
      clickDialogButton('Start timer')
      await flushPromises()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a row\'s Continue refused (a timer started elsewhere)', async () => {
      await unseenElsewhere()
      await useEntryActions({ latest: vi.fn(), create: vi.fn(), remove: vi.fn(), refresh: vi.fn() }).start(COPIED())
      await flushPromises()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['the c key refused (a timer started elsewhere)', async () => {
      await unseenElsewhere()
      api.on('GET', '/api/time-entries', () => ({ entries: [COPIED()], total: 1 }))
      await useShortcutActions().continueEntry(false)
      await flushPromises()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['the widget\'s start refused (a timer started elsewhere)', async () => {
      await unseenElsewhere()
      const shell = installWidgetShell()
      kept(mount(WidgetManager))
      await flushPromises()
      shell.deliver('timer:update', { description: 'Widget draft' })
      shell.deliver('timer:toggle', null)
      await flushPromises()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a project and a tag created elsewhere, the lists older', async () => {
      await listsLoaded()
      projects = ['p1', 'fresh']
      tags = ['t1', 't2', 'fresh-tag']
      current = { ...current!, projectId: 'fresh', timeEntryTags: [{ tag: { id: 'fresh-tag', name: 'fresh-tag', color: '#123456' } }] }
      await read()
      expect([useProjects().projects.value.map((p) => p.id), useTags().tags.value.map((t) => t.id)]).toEqual([['p1', 'fresh'], ['t1', 't2', 'fresh-tag']])
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a project and a tag the service no longer has', async () => {
      await listsLoaded()
      current = { ...current!, projectId: 'gone', timeEntryTags: [{ tag: { id: 'gone-tag', name: 'gone-tag', color: '#123456' } }] }
      await read()
      expect([useTimerForm().projectId.value, useTimerForm().tagIds.value]).toEqual([null, []])
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['a workspace switch', async () => {
      await listsLoaded()
      useActiveWorkspaceId().value = 'team'
      await flushPromises()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
    ['the stream: renamed elsewhere, seen here', async () => {
      current = { ...current!, description: 'Renamed elsewhere', projectId: null }
      await read()
    }, ['POST /api/time-entries/stop {"id":"A"}']],
  ]

  const CASES = STOP_PATHS.flatMap(([path, open]) => SITUATIONS.map(([situation, before, sent]) => [path, situation, open, before, sent] as const))

  it.each(CASES)('from %s after %s stops at once and saves only what the user edited', async (_path, _situation, open, before, sent) => {
    current = running({ id: 'A', description: 'Report', projectId: 'p1', tags: ['t1'] })
    await read()
    const press = await open()
    await before()
    await press()
    await flushPromises()
    expect(entryWrites()).toEqual(sent)
  })

  // A save that fails never keeps the clock running: the stop goes anyway, and the edit stays in the
  // entry's draft, marked not saved (its row shows it, with "Save again"); the user is told once.
  const FAILURES: Array<[string, () => Error, string | undefined]> = [
    ['refused (a viewer now)', () => apiError(403, 'Viewers cannot edit entries'), 'Viewers cannot edit entries'],
    ['refused (a deleted tag)', () => apiError(400, 'Unknown tag'), 'Unknown tag'],
    ['failing', () => apiError(503, 'Service unavailable'), 'Service unavailable'],
    ['lost', () => new ApiError('fetch failed'), undefined],
  ]
  const STOP_CASES = STOP_PATHS.flatMap(([path, open]) => FAILURES.map(([how, failure, reason]) => [path, how, open, failure, reason] as const))

  it.each(STOP_CASES)('from %s, the save of a typed edit %s, stops the clock; the edit stays in the entry\'s draft, marked not saved', async (_path, _how, open, failure, reason) => {
    current = running({ id: 'A', description: 'Report' })
    await read()
    const press = await open()
    useTimerForm().edit('description', 'Report EDIT')
    failSaves = true
    saveFailure = failure
    await press()
    await flushPromises()
    expect(entryWrites()).toEqual(['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"description":"Report EDIT"}'])
    // Stopped (a continue runs the copied row now).
    expect(current?.id).not.toBe('A')
    expect(draftOf('A')).toEqual({ edits: { description: 'Report EDIT' }, failure: reason ?? null })
    const told = vi.mocked(showToast).mock.calls.map(([toast]) => toast)
    expect(told.filter((toast) => toast.title === 'Changes not saved')).toEqual([
      { title: 'Changes not saved', description: expect.stringContaining('The timer stopped. Your edits stay on its entry in the list'), color: 'error' },
    ])
    expect(told.map((toast) => toast.description ?? '').join(' ')).not.toContain('Press Stop')
    expect(told.map((toast) => toast.title)).not.toContain('Timer stopped')
  })
})

describe('a stop during a save under way', () => {
  // The description's save left (as the field's blur sends it when the Stop button is pressed) and is still
  // out at the press. How it ends, some time after the press, and whether the edit is then stored.
  // The last column: the edit's mark afterwards (undefined: stored; else why it failed, null without words).
  const SAVES: Array<[string, number, (stopped: TimeEntry) => TimeEntry | Error, string | null | undefined]> = [
    ['slow (15 s)', 15_000, (stopped) => ({ ...stopped, description: 'Report EDIT', pushResults: [] }), undefined],
    // What apiFetch makes of a request at its time limit.
    ['hanging', 30_000, () => new ApiError('No answer within 30 s'), null],
    ['refused after a while', 3_000, () => apiError(400, 'Unknown tag'), 'Unknown tag'],
  ]
  const CASES = STOP_PATHS.flatMap(([path, open]) => SAVES.map(([save, ms, ends, failure]) => [path, save, open, ms, ends, failure] as const))

  afterEach(() => vi.useRealTimers())

  it.each(CASES)('from %s, the save %s: the entry ends at the press, the edit is sent once, one message', async (_path, _save, open, ms, ends, failure) => {
    const stored = failure === undefined
    vi.useFakeTimers({ toFake: ['Date'] })
    current = running({ id: 'A', description: 'Report' })
    await read()
    const press = await open()
    // The service ends the entry when the stop arrives; its answer reaches the window a moment later.
    const ended: string[] = []
    const stopAnswered = deferred<void>()
    api.on('POST', '/api/time-entries/stop', async () => {
      const stopped = { ...current!, endTime: new Date().toISOString(), pushResults: [] }
      ended.push(stopped.endTime)
      current = null
      await stopAnswered.promise
      return stopped
    })
    const out = deferred<TimeEntry>()
    api.on('PUT', '/api/time-entries/A', () => out.promise)
    useTimerForm().edit('description', 'Report EDIT')
    const leaving = useSaveEdits().saveEdits()
    await flushPromises()

    vi.setSystemTime(Date.now() + 200)
    const pressedAt = new Date().toISOString()
    const pressed = press()
    await flushPromises()
    expect(ended).toEqual([pressedAt])
    expect(useTimer().isRunning.value).toBe(false)
    // The stream tells every window of the stop before its answer is back, while the save is still out.
    const noticed = useTimer().fetchCurrentNoticed()
    stopAnswered.resolve()
    await flushPromises()
    // Shown stopped (a continue runs the copied row by now).
    expect(useTimer().currentEntry.value?.id).not.toBe('A')

    vi.setSystemTime(Date.now() + ms)
    const end = ends({ ...running({ id: 'A', description: 'Report' }), endTime: pressedAt })
    if (end instanceof Error) out.reject(end)
    else out.resolve(end)
    await Promise.all([pressed, leaving, noticed])
    await flushPromises()

    expect(ended).toEqual([pressedAt])
    expect(entryWrites().filter((write) => write.startsWith('PUT'))).toEqual(['PUT /api/time-entries/A {"description":"Report EDIT"}'])
    const told = vi.mocked(showToast).mock.calls.map(([toast]) => toast)
    const notSaved = told.filter((toast) => toast.title === 'Changes not saved')
    expect(notSaved).toEqual(stored ? [] : [expect.objectContaining({ description: expect.stringContaining(STOPPED_NOT_SAVED_HINT) })])
    expect(told.map((toast) => toast.description ?? '').join(' ')).not.toContain(ENDED_ELSEWHERE_HINT)
    if (!stored) expect(told.map((toast) => toast.title)).not.toContain('Timer stopped')
    expect(draftOf('A')).toEqual(stored ? { edits: {}, failure: undefined } : { edits: { description: 'Report EDIT' }, failure })
  })
})

describe('an edit whose save fails', () => {
  const typed = (bar: { get(selector: string): { setValue(value: string): Promise<void> } }) => bar.get('[data-testid="timer-description"]').setValue('Report EDIT')

  /** Leaves "/": every mounted bar goes (and saves on its way out). */
  async function leaveHome(): Promise<void> {
    mounted.splice(0).forEach((wrapper) => wrapper.unmount())
    await flushPromises()
  }

  // Each save that can fail, made with the service failing.
  const SAVES: Array<[string, () => Promise<void>]> = [
    ['the timer bar', async () => {
      const bar = await mountBar()
      await typed(bar)
      await bar.get('[data-testid="timer-description"]').trigger('blur')
    }],
    ['the widget', async () => {
      const shell = await mountWidgetManager()
      shell.deliver('timer:update', { description: 'Report EDIT' })
    }],
    ['leaving "/"', async () => {
      await typed(await mountBar())
      await leaveHome()
    }],
  ]

  // Then the user leaves and comes back, or reloads: what the screen shows of the description.
  const AFTERWARDS: Array<[string, () => Promise<string>]> = [
    ['reloading the page', async () => {
      await leaveHome()
      resetAllState()
      joinWorkspaces({ personal: 'owner', team: 'owner' })
      signIn()
      await read()
      const bar = await mountBar()
      return (bar.get('[data-testid="timer-description"]').element as HTMLInputElement).value
    }],
    ['leaving "/" and coming back', async () => {
      await leaveHome()
      const bar = await mountBar()
      return (bar.get('[data-testid="timer-description"]').element as HTMLInputElement).value
    }],
  ]

  const CASES = SAVES.flatMap(([save, make]) => AFTERWARDS.map(([after, then]) => [save, after, make, then] as const))

  it.each(CASES)('in %s, then %s: the text stays on screen, unsaved and said so', async (_save, _after, make, then) => {
    signIn()
    current = running({ id: 'A', description: 'Report' })
    await read()
    failSaves = true
    await make()
    await flushPromises()
    const shown = await then()
    expect(shown).toBe('Report EDIT')
    expect(current).toMatchObject({ id: 'A', description: 'Report' })
    // Still the user's unsaved edit, not merely text left in the form: a re-read of the entry keeps it.
    expect(draftOf('A')).toEqual({ edits: { description: 'Report EDIT' }, failure: 'failed' })
    await read()
    expect(useTimerForm().description.value).toBe('Report EDIT')
    const toasts = vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)
    expect(toasts[0]).toBe('Changes not saved')
    expect(toasts.filter((title) => title !== 'Changes not saved')).toEqual([])
    // Once the service answers again, the next Stop itself sends the text (the failed attempts are not counted), then stops.
    failSaves = false
    api.requests.length = 0
    await useShortcutActions().startStop(true)
    await flushPromises()
    expect(entryWrites()).toEqual(['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"description":"Report EDIT"}'])
    expect(current).toBeNull()
  })
})

describe('an edit made while the stop is under way', () => {
  // The stop answers when the test says; meanwhile the user types. The form then empties for the next timer.
  const OUTCOMES: Array<[string, boolean]> = [['stored', false], ['failing to save', true]]
  const CASES = STOP_PATHS.flatMap(([path, open]) => OUTCOMES.map(([outcome, fails]) => [path, outcome, open, fails] as const))

  it.each(CASES)('from %s goes into the stopped entry (%s), never silently dropped', async (_path, _outcome, open, fails) => {
    current = running({ id: 'A', description: 'Report' })
    await read()
    const press = await open()
    const stop = deferred<TimeEntry>()
    api.on('POST', '/api/time-entries/stop', () => stop.promise)
    const pressed = press()
    await flushPromises()
    useTimerForm().edit('description', 'Report LATE')
    failSaves = fails
    const stopped = { ...current!, endTime: new Date().toISOString(), pushResults: [] }
    current = null
    stop.resolve(stopped)
    await pressed
    await flushPromises()
    expect(entryWrites()).toEqual(['POST /api/time-entries/stop {"id":"A"}', 'PUT /api/time-entries/A {"description":"Report LATE"}'])
    // Not carried over into the next timer (a continue's form shows the copied row).
    expect(useTimerForm().description.value).not.toBe('Report LATE')
    const toasts = vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)
    if (!fails) {
      expect(toasts).not.toContain('Changes not saved')
      expect(draftOf('A')).toEqual({ edits: {}, failure: undefined })
      return
    }
    // Not stored: it stays in the stopped entry's draft, which its row shows, and the user is told where it is.
    expect(toasts.filter((title) => title === 'Changes not saved')).toHaveLength(1)
    expect(draftOf('A')).toEqual({ edits: { description: 'Report LATE' }, failure: 'failed' })
  })
})

describe('edits of a timer that ended elsewhere', () => {
  it.each([
    ['stopped elsewhere', () => (current = null)],
    ['replaced elsewhere', () => (current = running({ id: 'B', description: 'Started elsewhere' }))],
  ])('go into it when %s; a failed save leaves them in its draft, unsaved', async (_case, end) => {
    current = running({ id: 'A', description: 'Report' })
    await read()
    useTimerForm().edit('description', 'Report EDIT')
    failSaves = true
    end()
    await read()
    expect(entryWrites()).toEqual(['PUT /api/time-entries/A {"description":"Report EDIT"}'])
    expect(vi.mocked(showToast).mock.calls.map(([toast]) => toast.title)).toContain('Changes not saved')
    expect(draftOf('A')).toEqual({ edits: { description: 'Report EDIT' }, failure: 'failed' })
    expect(useTimerForm().description.value).toBe(current ? 'Started elsewhere' : '')
  })
})

describe('a viewer\'s timer', () => {
  it('can only be stopped: the stop goes on without a save, and the edit is said not saved', async () => {
    joinWorkspaces({ personal: 'viewer', team: 'owner' })
    current = running({ id: 'A', description: 'Report' })
    await read()
    useTimerForm().edit('description', 'Report EDIT')
    await useShortcutActions().startStop(true)
    await flushPromises()
    expect(writes()).toEqual(['POST /api/time-entries/stop {"id":"A"}'])
    expect(vi.mocked(showToast).mock.calls.map(([toast]) => [toast.title, toast.description])).toEqual([
      ['Changes not saved', 'Viewers can only stop a timer in this workspace.'],
    ])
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
      const pressed = useEntryActions({ latest: vi.fn(), create: vi.fn(), remove: vi.fn(), refresh: vi.fn() }).start(FROM_TEAM())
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

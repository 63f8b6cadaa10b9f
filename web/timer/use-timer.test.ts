import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { resetState } from '../core/state'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import { entryAt } from '../core/testing/entries'
import type { TimeEntry } from '../core/time-entry-types'
import { useEntriesRevision } from './use-entries-revision'
import { useTimer } from './use-timer'
import { useSaveEdits } from './use-save-edits'
import { useTimerForm } from './use-timer-form'
import { useTimerToggle } from './use-timer-toggle'
import { timerConflictNotice } from './timer-errors'
import { ApiError } from '../core/api'
import { patience } from '@/core/testing/patience'
import { joinWorkspaces } from '@/core/testing/workspaces'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

/** The workspaces named by the requests of one kind, in order. */
const apiFetchWorkspaces = (method: string, path: string) =>
  api.apiFetch.mock.calls.filter(([p, o]) => p === path && (o?.method ?? 'GET') === method).map(([, o]) => (o as { workspaceId?: string }).workspaceId)

const now = new Date(2026, 2, 7, 10, 0, 0)
const running = (minutesAgo: number, fields: Partial<TimeEntry> = {}): TimeEntry => ({
  ...entryAt(new Date(now.getTime() - minutesAgo * 60_000), 0, fields),
  endTime: null,
  duration: null,
})

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(now)
  api = createFakeApi()
  // The user's role is known: a start is not held for it.
  joinWorkspaces({ w1: 'owner' })
})

afterEach(() => {
  vi.useRealTimers()
})

describe('reading the running timer', () => {
  it('stays idle when the service answers null', async () => {
    api.on('GET', '/api/time-entries/current', () => null)
    const timer = useTimer()
    await timer.fetchCurrent()
    expect(timer.isRunning.value).toBe(false)
    expect(timer.formattedTime.value).toBe('00:00:00')
  })

  it('ticks from the entry start, recomputed from the clock', async () => {
    api.on('GET', '/api/time-entries/current', () => running(61))
    const timer = useTimer()
    await timer.fetchCurrent()
    expect(timer.formattedTime.value).toBe('01:01:00')
    // A throttled window skipped beats: the next beat still shows the right time.
    vi.setSystemTime(new Date(now.getTime() + 10_400))
    vi.advanceTimersByTime(1000)
    expect(timer.elapsed.value).toBe(61 * 60 + 11)
  })

  // Whole seconds so far, never below 0: a start a few seconds ahead of this machine's clock (set on another
  // device) would otherwise take time off every total the running timer is added to.
  it.each([
    ['1.9 s ago', 1, -1900],
    ['5 s ahead of this clock', 0, 5000],
  ])('counts a timer started %s as %i s', async (_, seconds, aheadMs) => {
    api.on('GET', '/api/time-entries/current', () => running(aheadMs / -60_000))
    const timer = useTimer()
    await timer.fetchCurrent()
    expect(timer.elapsed.value).toBe(seconds)
  })

  it('stops ticking at the next beat when sign-out empties the running timer', async () => {
    api.on('GET', '/api/time-entries/current', () => running(5))
    const timer = useTimer()
    await timer.fetchCurrent()
    resetState(['timer-current'])
    vi.advanceTimersByTime(1000)
    expect(timer.formattedTime.value).toBe('00:00:00')
    vi.advanceTimersByTime(5000)
    expect(timer.elapsed.value).toBe(0)
  })

  it.each([
    ['a server error', () => apiError(500)],
    ['no answer at all', () => apiError(0)],
    ['a refused sign-in', () => apiError(401)],
  ])('keeps the running timer after %s', async (_name, failure) => {
    const entry = running(5)
    api.on('GET', '/api/time-entries/current', () => entry)
    const timer = useTimer()
    await timer.fetchCurrent()
    api.on('GET', '/api/time-entries/current', failure)
    await timer.fetchCurrent()
    expect(timer.currentEntry.value?.id).toBe(entry.id)
    vi.advanceTimersByTime(2000)
    expect(timer.elapsed.value).toBe(5 * 60 + 2)
  })

  it('drops an older read that answers after a newer one', async () => {
    const older = deferred<TimeEntry | null>()
    const fresh = running(1)
    const timer = useTimer()
    api.on('GET', '/api/time-entries/current', () => older.promise)
    const first = timer.fetchCurrent()
    api.on('GET', '/api/time-entries/current', () => fresh)
    const second = timer.fetchCurrent()
    // The newer read waits behind the older until that one has hung for a while.
    await vi.advanceTimersByTimeAsync(10_000)
    await second
    older.resolve(null)
    await first
    expect(timer.currentEntry.value?.id).toBe(fresh.id)
  })

  it('answers a burst of notices with two reads', async () => {
    const answer = deferred<TimeEntry | null>()
    const entry = running(2)
    api.on('GET', '/api/time-entries/current', () => answer.promise)
    const timer = useTimer()
    const reads = Array.from({ length: 1000 }, () => timer.fetchCurrent())
    api.on('GET', '/api/time-entries/current', () => entry)
    answer.resolve(null)
    await Promise.all(reads)
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(2)
    expect(timer.currentEntry.value?.id).toBe(entry.id)
  })

  it('drops a read sent before this window stopped the timer', async () => {
    const entry = running(3)
    api.on('GET', '/api/time-entries/current', () => entry)
    const timer = useTimer()
    await timer.fetchCurrent()
    const late = deferred<TimeEntry | null>()
    api.on('GET', '/api/time-entries/current', () => late.promise)
    const read = timer.fetchCurrent()
    api.on('POST', '/api/time-entries/stop', () => ({ ...entry, endTime: now.toISOString() }))
    await timer.stop()
    late.resolve(entry)
    await read
    expect(timer.isRunning.value).toBe(false)
  })
})

describe('starting, stopping and discarding', () => {
  it('starts with the request and ticks', async () => {
    const entry = running(0, { description: 'Plan' })
    api.on('POST', '/api/time-entries/start', () => entry)
    const timer = useTimer()
    await expect(timer.start('w1', { description: 'Plan', projectId: null, billable: true, tagIds: [] })).resolves.toEqual(entry)
    expect(api.sent('POST', '/api/time-entries/start')[0].body).toEqual({
      description: 'Plan',
      projectId: null,
      billable: true,
      tagIds: [],
    })
    vi.advanceTimersByTime(3000)
    expect(timer.formattedTime.value).toBe('00:00:03')
  })

  it('shows the timer of another device when a start is refused with 409', async () => {
    const other = running(20, { description: 'Elsewhere' })
    api.on('POST', '/api/time-entries/start', () => apiError(409, 'Timer already running'))
    api.on('GET', '/api/time-entries/current', () => other)
    const timer = useTimer()
    await expect(timer.start('w1')).rejects.toMatchObject({ code: 'TIMER_ALREADY_RUNNING', message: 'Timer already running' })
    expect(timer.currentEntry.value?.description).toBe('Elsewhere')
    expect(api.sent('POST', '/api/time-entries/start')[0].body).toEqual({})
  })

  // A start whose answer was lost may have landed: the window looks. Found running, it is the started
  // timer; a later start refused because it runs is not said to be another device's.
  it.each<[string, Array<{ start: 'lost' | 'conflict'; read: 'answered' | 'lost' }>, string | null]>([
    ['found by the read after the lost answer', [{ start: 'lost', read: 'answered' }], null],
    ['refused on the next press after its read was lost too', [{ start: 'lost', read: 'lost' }, { start: 'conflict', read: 'answered' }], 'Your earlier start reached the service although its answer was lost — showing it here.'],
    ['refused because another device started one', [{ start: 'conflict', read: 'answered' }], 'It was started on another device — showing it here.'],
  ])('a start %s', async (_, presses, notice) => {
    const landed = running(0, { description: 'Mine' })
    const timer = useTimer()
    let outcome: unknown = null
    for (const press of presses) {
      api.on('GET', '/api/time-entries/current', () => (press.read === 'lost' ? new ApiError('fetch failed') : landed))
      api.on('POST', '/api/time-entries/start', () => (press.start === 'lost' ? new ApiError('fetch failed') : apiError(409)))
      outcome = await timer.start('w1', { description: 'Mine' }).catch((error: unknown) => error)
    }
    expect(timerConflictNotice(outcome)?.description ?? null).toBe(notice)
    if (notice === null) expect(outcome).toEqual(landed)
    expect([timer.phase.value, timer.currentEntry.value?.id]).toEqual(['running', landed.id])
  })

  it('passes other start failures on and stays idle', async () => {
    api.on('POST', '/api/time-entries/start', () => apiError(500))
    const timer = useTimer()
    await expect(timer.start('w1')).rejects.toMatchObject({ statusCode: 500 })
    expect(timer.isRunning.value).toBe(false)
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(0)
  })

  it.each([
    ['stop', (t: ReturnType<typeof useTimer>) => t.stop(), 'POST', '/api/time-entries/stop'],
    ['discard', (t: ReturnType<typeof useTimer>) => t.discard(), 'DELETE', /^\/api\/time-entries\/\d+$/],
  ])('%s goes idle and raises the entries revision once', async (_name, act, method, path) => {
    const entry = running(2)
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on(method, path, () => ({ ...entry, endTime: now.toISOString() }))
    const timer = useTimer()
    const { revision } = useEntriesRevision()
    await timer.fetchCurrent()
    await act(timer)
    expect(timer.isRunning.value).toBe(false)
    expect(timer.elapsed.value).toBe(0)
    expect(revision.value).toBe(0)
    vi.advanceTimersByTime(150)
    expect(revision.value).toBe(1)
  })

  it('keeps the timer running when the stop fails', async () => {
    const entry = running(2)
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('POST', '/api/time-entries/stop', () => apiError(503))
    const timer = useTimer()
    await timer.fetchCurrent()
    await expect(timer.stop()).rejects.toMatchObject({ statusCode: 503 })
    expect(timer.currentEntry.value?.id).toBe(entry.id)
  })

  it('a stop names the entry shown, in its own workspace', async () => {
    const entry = running(2, { workspaceId: 'w9' })
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('POST', '/api/time-entries/stop', () => ({ ...entry, endTime: now.toISOString() }))
    const timer = useTimer()
    await timer.fetchCurrent()
    await timer.stop()
    expect(api.sent('POST', '/api/time-entries/stop')[0].query).toEqual({ id: entry.id })
    expect(apiFetchWorkspaces('POST', '/api/time-entries/stop')).toEqual(['w9'])
  })

  // The service refuses a stop of an entry that no longer runs: stopped elsewhere, perhaps replaced.
  it.each([
    ['another timer runs', running(1, { description: 'Started elsewhere' }), true, 'Started elsewhere'],
    ['no timer runs', null, false, undefined],
  ])('a stop refused because %s shows the service timer, refreshes the list and says which', async (_, now, anotherRunning, shown) => {
    const entry = running(2)
    let current: TimeEntry | null = entry
    api.on('GET', '/api/time-entries/current', () => current)
    api.on('POST', '/api/time-entries/stop', () => apiError(409))
    const timer = useTimer()
    const { revision } = useEntriesRevision()
    await timer.fetchCurrent()
    current = now
    await expect(timer.stop()).rejects.toMatchObject({ code: 'TIMER_STOP_REFUSED', anotherRunning })
    expect(timer.currentEntry.value?.description).toBe(shown)
    vi.advanceTimersByTime(150)
    expect(revision.value).toBe(1)
  })

  it('a discard answered 409 shows the timer the service has, and fails', async () => {
    const entry = running(2)
    const other = running(1, { description: 'Started elsewhere' })
    let current: TimeEntry | null = entry
    api.on('GET', '/api/time-entries/current', () => current)
    api.on('DELETE', `/api/time-entries/${entry.id}`, () => apiError(409))
    const timer = useTimer()
    await timer.fetchCurrent()
    current = other
    await expect(timer.discard()).rejects.toMatchObject({ statusCode: 409 })
    expect(timer.currentEntry.value?.description).toBe('Started elsewhere')
  })

  it('a discard asks the service to delete the entry only while it still runs', async () => {
    const entry = running(2)
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('DELETE', `/api/time-entries/${entry.id}`, () => undefined)
    const timer = useTimer()
    await timer.fetchCurrent()
    await timer.discard()
    expect(api.sent('DELETE', `/api/time-entries/${entry.id}`)[0].query).toEqual({ running: true })
  })

  it('discards nothing while idle', async () => {
    await useTimer().discard()
    expect(api.requests).toHaveLength(0)
  })
})

describe('the re-read after a refused stop', () => {
  // The entry shown was stopped elsewhere and another started. Whatever else the window does around the
  // stop, the read the refusal asks for shows the other timer, and the refusal says that one runs.
  type Step = 'read sent before the change' | 'stop' | 'save asked for' | 'refusal' | 'old read answered' | 'save answered' | 're-read answered'
  it.each<[string, Step[]]>([
    ['a save asked for during the stop is under way', ['stop', 'save asked for', 'refusal', 're-read answered', 'save answered']],
    ['a save asked for during the stop is answered first', ['stop', 'save asked for', 'refusal', 'save answered', 're-read answered']],
    ['a read sent before the change answers after the refusal', ['read sent before the change', 'stop', 'refusal', 'old read answered', 're-read answered']],
  ])('lands when %s', async (_, steps) => {
    const entry = running(5)
    const other = running(1, { description: 'Started elsewhere' })
    api.on('GET', '/api/time-entries/current', () => entry)
    const timer = useTimer()
    await timer.fetchCurrent()
    const refusal = deferred<TimeEntry>()
    api.on('POST', '/api/time-entries/stop', () => refusal.promise)
    const saved = deferred<TimeEntry>()
    api.on('PUT', `/api/time-entries/${entry.id}`, () => saved.promise)
    const old = deferred<TimeEntry | null>()
    const reread = deferred<TimeEntry | null>()
    let rereadSent = false

    let stopping: Promise<unknown> = Promise.resolve()
    const pending: Promise<unknown>[] = []
    const run: Record<Step, () => Promise<unknown>> = {
      'read sent before the change': async () => {
        api.on('GET', '/api/time-entries/current', () => old.promise)
        pending.push(timer.fetchCurrentNoticed())
      },
      stop: async () => {
        api.on('GET', '/api/time-entries/current', () => ((rereadSent = true), reread.promise))
        stopping = timer.stop()
        stopping.catch(() => undefined)
        await vi.waitFor(() => expect(api.sent('POST', '/api/time-entries/stop')).toHaveLength(1), patience)
      },
      'save asked for': async () => {
        useTimerForm().edit('description', 'Typed during the stop')
        pending.push(useSaveEdits().saveEdits())
      },
      refusal: async () => refusal.reject(apiError(409)),
      'old read answered': async () => {
        old.resolve(entry)
        await pending[0]
      },
      'save answered': async () => {
        await vi.waitFor(() => expect(api.sent('PUT', `/api/time-entries/${entry.id}`)).toHaveLength(1), patience)
        saved.resolve({ ...entry, description: 'Typed during the stop', endTime: now.toISOString() })
        await pending.at(-1)
      },
      're-read answered': async () => {
        await vi.waitFor(() => expect(rereadSent).toBe(true), patience)
        reread.resolve(other)
      },
    }
    for (const step of steps) await run[step]()

    await expect(stopping).rejects.toMatchObject({ code: 'TIMER_STOP_REFUSED', anotherRunning: true })
    await Promise.all(pending)
    expect(timer.currentEntry.value?.id).toBe(other.id)
  })
})

describe('saves of the running entry', () => {
  // A read of the running timer asked for while a save of it is under way would show a state about to
  // change: it goes once the save has landed, and the window ends with what the service has then.
  it.each<[string, (entry: TimeEntry) => TimeEntry, (entry: TimeEntry) => TimeEntry | null, Partial<TimeEntry> | null]>([
    ['renamed elsewhere after the save', (e) => ({ ...e, description: 'New' }), (e) => ({ ...e, description: 'Renamed elsewhere' }), { description: 'Renamed elsewhere' }],
    ['stopped elsewhere after the save landed', (e) => ({ ...e, description: 'New' }), () => null, null],
    ['stopped elsewhere before the save landed', (e) => ({ ...e, description: 'New', endTime: now.toISOString() }), () => null, null],
  ])('a read asked for during a save goes after it: %s', async (_, savedAs, readAs, shown) => {
    const entry = running(5, { description: 'Start' })
    api.on('GET', '/api/time-entries/current', () => entry)
    const timer = useTimer()
    await timer.fetchCurrent()
    const saved = deferred<TimeEntry>()
    api.on('PUT', `/api/time-entries/${entry.id}`, () => saved.promise)
    useTimerForm().edit('description', 'New')
    const saving = useSaveEdits().saveEdits()
    api.on('GET', '/api/time-entries/current', () => readAs(entry))
    const reading = timer.fetchCurrentNoticed()
    await vi.advanceTimersByTimeAsync(1000)
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(1)
    saved.resolve(savedAs(entry))
    await Promise.all([saving, reading])
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(2)
    expect(timer.currentEntry.value === null ? null : timer.currentEntry.value).toEqual(shown && expect.objectContaining(shown))
    expect(timer.phase.value).toBe(shown ? 'running' : 'idle')
  })

  it('a read out when a save begins is made again once the save has landed', async () => {
    const entry = running(5, { description: 'Start' })
    api.on('GET', '/api/time-entries/current', () => entry)
    const timer = useTimer()
    await timer.fetchCurrent()
    const stale = deferred<TimeEntry | null>()
    api.on('GET', '/api/time-entries/current', () => stale.promise)
    const reading = timer.fetchCurrent()
    const saved = deferred<TimeEntry>()
    api.on('PUT', `/api/time-entries/${entry.id}`, () => saved.promise)
    useTimerForm().edit('description', 'New')
    const saving = useSaveEdits().saveEdits()
    await vi.waitFor(() => expect(api.sent('PUT', `/api/time-entries/${entry.id}`)).toHaveLength(1), patience)
    api.on('GET', '/api/time-entries/current', () => null)
    stale.resolve(entry)
    saved.resolve({ ...entry, description: 'New' })
    await Promise.all([saving, reading])
    expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(3)
    expect(timer.isRunning.value).toBe(false)
  })

  it('send nothing while idle', async () => {
    useTimerForm().edit('description', 'x')
    await expect(useSaveEdits().saveEdits()).resolves.toBe(true)
    expect(api.requests).toHaveLength(0)
  })

  it('overlay the answer and restart the tick for a new start time', async () => {
    const entry = running(5, { description: 'Old' })
    const earlier = new Date(now.getTime() - 30 * 60_000).toISOString()
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('PUT', `/api/time-entries/${entry.id}`, () => ({ id: entry.id, description: 'New', startTime: earlier }))
    const timer = useTimer()
    await timer.fetchCurrent()
    useTimerForm().editStart(earlier)
    await useSaveEdits().saveEdits()
    expect(api.requests.at(-1)?.body).toEqual({ startTime: earlier })
    expect(timer.currentEntry.value).toMatchObject({ description: 'New', startTime: earlier, workspaceId: 'w1' })
    expect(timer.elapsed.value).toBe(30 * 60)
  })

  it('do not hold a stop: it leaves at once and the window shows the timer stopped, while the save goes on', async () => {
    const entry = running(5)
    const answer = deferred<TimeEntry>()
    const stopAnswer = deferred<TimeEntry>()
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('PUT', `/api/time-entries/${entry.id}`, () => answer.promise)
    api.on('POST', '/api/time-entries/stop', () => stopAnswer.promise)
    const timer = useTimer()
    await timer.fetchCurrent()
    useTimerForm().edit('description', 'late')
    const saving = useSaveEdits().saveEdits()
    const stopping = timer.stop()
    await vi.waitFor(() => expect(api.requests.map((r) => r.method).sort()).toEqual(['GET', 'POST', 'PUT']), patience)
    expect([timer.phase.value, timer.isRunning.value]).toEqual(['stopping', false])
    stopAnswer.resolve({ ...entry, endTime: now.toISOString() })
    await stopping
    expect([timer.phase.value, timer.currentEntry.value]).toEqual(['idle', null])
    answer.resolve({ ...entry, description: 'late', endTime: now.toISOString() })
    await saving
    expect(timer.currentEntry.value).toBeNull()
  })
})

describe('the entries revision', () => {
  it('rises once, 150 ms after the last of a burst', () => {
    const { revision, requestRefresh } = useEntriesRevision()
    requestRefresh()
    vi.advanceTimersByTime(100)
    requestRefresh()
    vi.advanceTimersByTime(100)
    requestRefresh()
    vi.advanceTimersByTime(149)
    expect(revision.value).toBe(0)
    vi.advanceTimersByTime(1)
    expect(revision.value).toBe(1)
    vi.advanceTimersByTime(1000)
    expect(revision.value).toBe(1)
  })
})

describe('useTimerToggle', () => {
  it('runs only the registered handler', async () => {
    const handler = vi.fn(async () => {})
    const { register, unregister, toggle } = useTimerToggle()
    register(handler)
    await expect(toggle()).resolves.toEqual({ handled: true })
    expect(handler).toHaveBeenCalledOnce()
    expect(api.requests).toHaveLength(0)
    unregister(vi.fn(async () => {}))
    await toggle()
    expect(handler).toHaveBeenCalledTimes(2)
    unregister(handler)
  })

  it('stops the running entry, saves into it what the user edited, and clears the form', async () => {
    const entry = running(5)
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('PUT', `/api/time-entries/${entry.id}`, (r) => ({ ...entry, ...(r.body as object) }))
    api.on('POST', '/api/time-entries/stop', () => entry)
    await useTimer().fetchCurrent()
    const form = useTimerForm()
    form.edit('description', 'Typed')
    form.edit('tagIds', ['t1'])
    await expect(useTimerToggle().toggle()).resolves.toEqual({ handled: false })
    // The stop leaves at the press; the edits go into the stopped entry.
    expect(api.requests.map((r) => r.method)).toEqual(['GET', 'POST', 'PUT'])
    expect(api.requests[1].query).toEqual({ id: entry.id })
    expect(api.requests[2].body).toEqual({ description: 'Typed', tagIds: ['t1'] })
    expect(form.description.value).toBe('')
    expect(form.tagIds.value).toEqual([])
  })

  it('keeps what the user typed when the stop fails', async () => {
    const entry = running(5)
    api.on('GET', '/api/time-entries/current', () => entry)
    api.on('PUT', `/api/time-entries/${entry.id}`, (r) => ({ ...entry, ...(r.body as object) }))
    api.on('POST', '/api/time-entries/stop', () => apiError(0))
    await useTimer().fetchCurrent()
    const form = useTimerForm()
    form.edit('description', 'Typed')
    await expect(useTimerToggle().toggle()).rejects.toBeTruthy()
    await nextTick()
    expect(form.description.value).toBe('Typed')
  })

  it('a second press while a start is under way does nothing', async () => {
    const answer = deferred<TimeEntry>()
    api.on('POST', '/api/time-entries/start', () => answer.promise)
    const { toggle } = useTimerToggle()
    const presses = [toggle(), toggle()]
    answer.resolve(running(0))
    await Promise.all(presses)
    expect(api.sent('POST', '/api/time-entries/start')).toHaveLength(1)
    expect(api.sent('POST', '/api/time-entries/stop')).toHaveLength(0)
  })

  it('starts from the form while idle', async () => {
    api.on('POST', '/api/time-entries/start', () => running(0))
    const form = useTimerForm()
    form.edit('description', 'Next')
    form.edit('billable', false)
    await useTimerToggle().toggle()
    expect(api.requests[0].body).toEqual({ description: 'Next', projectId: null, tagIds: [], billable: false })
  })
})

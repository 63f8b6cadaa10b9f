// Two windows of one user, each with its own state (a module graph of its own), against one service: a stop
// made in one window while the other saves the running entry slowly ends the run in both.
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { entryAt } from '../core/testing/entries'
import { createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import type { TimeEntry } from '../core/time-entry-types'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const now = new Date(2026, 2, 7, 10, 0, 0)
let service: TimeEntry | null

/** A window loaded afresh: its own per-window state, showing the service's timer. */
async function openWindow() {
  vi.resetModules()
  const { joinWorkspaces } = await import('../core/testing/workspaces')
  const { useTimer } = await import('./use-timer')
  const { useSaveEdits } = await import('./use-save-edits')
  const { useTimerForm } = await import('./use-timer-form')
  joinWorkspaces({ w1: 'owner' })
  const timer = useTimer()
  await timer.fetchCurrent()
  return { timer, form: useTimerForm(), saveEdits: useSaveEdits().saveEdits }
}

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(now)
  service = { ...entryAt(new Date(now.getTime() - 600_000), 0, { id: 'A', description: 'Report', workspaceId: 'w1' }), endTime: null, duration: null }
  api = createFakeApi()
  api.on('GET', '/api/time-entries/current', () => (service?.endTime ? null : service))
  api.on('POST', '/api/time-entries/stop', () => (service = { ...service!, endTime: new Date().toISOString() }))
})

afterEach(() => vi.useRealTimers())

// When the slow save of window A is carried out at the service (before the stop of window B, or after it),
// and whether the stream's notice of the stop reaches A (its stream may be down: the save's answer alone
// then says the entry ended).
it.each([
  ['before the stop', false, true],
  ['after the stop', true, true],
  ['after the stop, A told nothing', true, false],
])('a stop elsewhere during a slow save: both windows show the timer stopped (the save carried out %s)', async (_, afterStop, toldA) => {
  const a = await openWindow()
  const b = await openWindow()
  expect([a.timer.isRunning.value, b.timer.isRunning.value]).toEqual([true, true])

  const answer = deferred<TimeEntry>()
  api.on('PUT', '/api/time-entries/A', (request) => {
    const store = () => (service = { ...service!, ...(request.body as object) })
    if (afterStop) return answer.promise.then(store)
    // Stored at once, still running: the answer says so, however late it comes.
    const stored = store()
    return answer.promise.then(() => stored)
  })
  a.form.edit('description', 'Report EDIT')
  const saving = a.saveEdits()
  await vi.advanceTimersByTimeAsync(1000)

  await b.timer.stop()
  expect([a.timer.isRunning.value, b.timer.isRunning.value]).toEqual([true, false])
  // The stream tells both windows.
  const notices = [b.timer.fetchCurrentNoticed(), ...(toldA ? [a.timer.fetchCurrentNoticed()] : [])]
  await vi.advanceTimersByTimeAsync(4000)
  answer.resolve(service!)
  await Promise.all([saving, ...notices])
  await vi.advanceTimersByTimeAsync(1000)

  expect([a.timer.isRunning.value, b.timer.isRunning.value]).toEqual([false, false])
  expect([a.timer.formattedTime.value, b.timer.formattedTime.value]).toEqual(['00:00:00', '00:00:00'])
  expect(service).toMatchObject({ description: 'Report EDIT', endTime: new Date(now.getTime() + 1000).toISOString() })
})

import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import { useTimerSuggestions, type TimerSuggestion } from './use-timer-suggestions'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const suggestion = (description: string): TimerSuggestion => ({ description, projectId: null, tagIds: [], links: [] })

beforeEach(() => {
  api = createFakeApi()
})

afterEach(() => {
  vi.useRealTimers()
})

it('shows only the answer to the newest text', async () => {
  const slow = deferred<TimerSuggestion[]>()
  api.on('GET', '/api/time-entries/suggestions', () => slow.promise)
  const { suggestions, searching, fetch } = useTimerSuggestions()
  const first = fetch('de')
  api.on('GET', '/api/time-entries/suggestions', () => [suggestion('design review')])
  await fetch('design')
  slow.resolve([suggestion('deploy')])
  await first
  expect(suggestions.value.map((s) => s.description)).toEqual(['design review'])
  expect(searching.value).toBe(false)
})

it('asks once, 300 ms after the last keystroke, without a query for an empty text', async () => {
  vi.useFakeTimers()
  api.on('GET', '/api/time-entries/suggestions', () => [])
  const { debouncedFetch } = useTimerSuggestions()
  debouncedFetch('a')
  vi.advanceTimersByTime(200)
  debouncedFetch('')
  vi.advanceTimersByTime(299)
  expect(api.requests).toHaveLength(0)
  await vi.advanceTimersByTimeAsync(1)
  expect(api.requests).toHaveLength(1)
  expect(api.requests[0].query).toBeUndefined()
})

it('leaves the list empty after a failure', async () => {
  api.on('GET', '/api/time-entries/suggestions', () => apiError(500))
  const { suggestions, searching, fetch } = useTimerSuggestions()
  await fetch('x')
  expect([suggestions.value, searching.value]).toEqual([[], false])
})

import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useState } from '../core/state'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import { entryAt } from '../core/testing/entries'
import type { TimeEntryPage } from '../core/time-entry-types'
import { useTimeEntries } from './use-time-entries'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const a = entryAt(new Date(2026, 2, 7, 9), 30)
const b = entryAt(new Date(2026, 2, 6, 9), 30)

beforeEach(() => {
  api = createFakeApi()
  api.on('GET', '/api/time-entries/daily-totals', () => ({ dailyTotals: [{ date: '2026-03-07', totalDuration: 4000 }] }))
})

describe('loading a page', () => {
  it('asks for the set options and the signed-in member', async () => {
    useState('auth-user', () => ({ id: 'u1' }))
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    const store = useTimeEntries()
    await store.fetch({ limit: 50, offset: 0, projectId: null, from: '', to: '2026-03-08' })
    expect(api.sent('GET', '/api/time-entries')[0].query).toEqual({ limit: 50, to: '2026-03-08', memberId: 'u1' })
    expect(api.sent('GET', '/api/time-entries/daily-totals')[0].query).toEqual({ to: '2026-03-08', memberId: 'u1' })
    expect(store.entries.value).toEqual([a])
    expect(store.dailyTotals.value).toEqual({ '2026-03-07': 4000 })
  })

  it('shows an empty list after a failed load', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    const store = useTimeEntries()
    await store.fetch()
    api.on('GET', '/api/time-entries', () => apiError(500))
    await store.fetch()
    expect([store.entries.value, store.total.value, store.loading.value]).toEqual([[], 0, false])
  })

  it('drops an older load that answers after a newer one', async () => {
    const slow = deferred<TimeEntryPage>()
    api.on('GET', '/api/time-entries', () => slow.promise)
    const store = useTimeEntries()
    const first = store.fetch({ offset: 0 })
    api.on('GET', '/api/time-entries', () => ({ entries: [b], total: 51 }))
    await store.fetch({ offset: 50 })
    slow.resolve({ entries: [a], total: 1 })
    await first
    expect(store.entries.value).toEqual([b])
    expect(store.total.value).toBe(51)
  })
})

describe('writes', () => {
  it('removes a deleted entry without reloading the page', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a, b], total: 2 }))
    api.on('DELETE', `/api/time-entries/${a.id}`, () => undefined)
    const store = useTimeEntries()
    await store.fetch({ limit: 50 })
    await store.remove(a.id)
    expect(store.entries.value).toEqual([b])
    expect(store.total.value).toBe(1)
    expect(api.sent('GET', '/api/time-entries')).toHaveLength(1)
    expect(api.sent('GET', '/api/time-entries/daily-totals')).toHaveLength(2)
  })

  it('reloads the page with the last options after an update', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    api.on('PUT', `/api/time-entries/${a.id}`, () => ({ ...a, description: 'Saved', pushResults: [] }))
    const store = useTimeEntries()
    await store.fetch({ limit: 100, offset: 100 })
    await expect(store.update(a.id, { description: 'Saved' })).resolves.toMatchObject({ description: 'Saved' })
    expect(api.sent('GET', '/api/time-entries').map((r) => r.query)).toEqual([
      { limit: 100, offset: 100 },
      { limit: 100, offset: 100 },
    ])
  })

  it('passes a failed write on and keeps the list', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    api.on('DELETE', `/api/time-entries/${a.id}`, () => apiError(403))
    const store = useTimeEntries()
    await store.fetch()
    await expect(store.remove(a.id)).rejects.toMatchObject({ statusCode: 403 })
    expect(store.entries.value).toEqual([a])
  })
})

it('does not bring a deleted entry back with a load sent before the delete', async () => {
  api.on('GET', '/api/time-entries', () => ({ entries: [a, b], total: 2 }))
  const store = useTimeEntries()
  await store.fetch()
  const slow = deferred<TimeEntryPage>()
  api.on('GET', '/api/time-entries', () => slow.promise)
  const reload = store.fetch()
  api.on('DELETE', `/api/time-entries/${a.id}`, () => undefined)
  await store.remove(a.id)
  slow.resolve({ entries: [a, b], total: 2 })
  await reload
  expect(store.entries.value).toEqual([b])
})

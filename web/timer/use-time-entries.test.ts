import { flushPromises } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope, ref, type EffectScope } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import { saveEntryEdits } from '../core/lines/time-entries'
import { useState } from '../core/state'
import { apiError, createFakeApi, deferred, type FakeApi } from '../core/testing/fake-api'
import { entryAt } from '../core/testing/entries'
import type { TimeEntryPage } from '../core/time-entry-types'
import { useTimeEntries, type EntryQuery } from './use-time-entries'

let api: FakeApi
let headers: Array<string | null | undefined>
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => {
    headers.push(args[1]?.workspaceId)
    return api.apiFetch(...args)
  },
}))

const a = entryAt(new Date(2026, 2, 7, 9), 30)
const b = entryAt(new Date(2026, 2, 6, 9), 30, { workspaceId: 'w2' })

let scope: EffectScope
function mountStore(initial: EntryQuery = { limit: 50 }) {
  const query = ref<EntryQuery>(initial)
  scope = effectScope()
  const store = scope.run(() => useTimeEntries(() => query.value))!
  return { store, query }
}

/** The workspaces the requests of one kind were sent to, in order. */
const sentTo = (method: string, path: string) => api.requests.flatMap((r, i) => (r.method === method && r.path === path ? [headers[i]] : []))

beforeEach(() => {
  api = createFakeApi()
  headers = []
  useActiveWorkspaceId().value = 'w1'
  api.on('GET', '/api/time-entries/daily-totals', () => ({ dailyTotals: [{ date: '2026-03-07', totalDuration: 4000 }] }))
})

afterEach(() => scope.stop())

describe('loading a page', () => {
  it('asks for the chosen options and the signed-in member, and shows entries with their day totals', async () => {
    useState('auth-user', () => ({ id: 'u1' }))
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    const { store } = mountStore({ limit: 50, offset: 0, projectId: null, from: '', to: '2026-03-08' })
    await flushPromises()
    expect(api.sent('GET', '/api/time-entries')[0].query).toEqual({ limit: 50, to: '2026-03-08', memberId: 'u1' })
    expect(api.sent('GET', '/api/time-entries/daily-totals')[0].query).toEqual({ to: '2026-03-08', memberId: 'u1' })
    expect([store.entries.value, store.dailyTotals.value, store.workspaceId.value]).toEqual([[a], { '2026-03-07': 4000 }, 'w1'])
  })

  it('after a failed load shows the reason and no entries', async () => {
    api.on('GET', '/api/time-entries', () => apiError(500, 'Service unavailable'))
    const { store } = mountStore()
    await flushPromises()
    expect([store.entries.value, store.dailyTotals.value, store.loaded.value, store.error.value]).toEqual([[], null, false, 'Service unavailable'])
  })

  it('drops an older page that answers after a newer one', async () => {
    const slow = deferred<TimeEntryPage>()
    api.on('GET', '/api/time-entries', () => slow.promise)
    const { store, query } = mountStore({ offset: 0 })
    await flushPromises()
    api.on('GET', '/api/time-entries', () => ({ entries: [b], total: 51 }))
    query.value = { offset: 50 }
    await flushPromises()
    slow.resolve({ entries: [a], total: 1 })
    await flushPromises()
    expect([store.entries.value, store.total.value]).toEqual([[b], 51])
  })

  it("a switch drops the previous workspace's rows and figures at once and never shows its late answer", async () => {
    const slowW1 = deferred<TimeEntryPage>()
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    const { store } = mountStore()
    await flushPromises()
    api.on('GET', '/api/time-entries', () => slowW1.promise)
    void store.refresh()
    const w2 = deferred<TimeEntryPage>()
    api.on('GET', '/api/time-entries', () => w2.promise)
    useActiveWorkspaceId().value = 'w2'
    await flushPromises()
    expect([store.entries.value, store.dailyTotals.value, store.loaded.value]).toEqual([[], null, false])
    slowW1.resolve({ entries: [a], total: 1 })
    await flushPromises()
    expect(store.entries.value).toEqual([])
    w2.resolve({ entries: [b], total: 1 })
    await flushPromises()
    expect([store.entries.value, store.workspaceId.value]).toEqual([[b], 'w2'])
    expect(sentTo('GET', '/api/time-entries')).toEqual(['w1', 'w1', 'w2'])
  })
})

describe('writes', () => {
  it('removes a deleted entry at once; a reload sent before the delete does not bring it back', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a, b], total: 2 }))
    const { store } = mountStore()
    await flushPromises()
    const before = deferred<TimeEntryPage>()
    api.on('GET', '/api/time-entries', () => before.promise)
    void store.refresh()
    api.on('DELETE', `/api/time-entries/${a.id}`, () => undefined)
    api.on('GET', '/api/time-entries', () => new Promise(() => {}))
    await store.remove(a.id)
    expect([store.entries.value, store.total.value]).toEqual([[b], 1])
    before.resolve({ entries: [a, b], total: 2 })
    await flushPromises()
    expect(store.entries.value).toEqual([b])
  })

  it('shows an entry a save of edits stored at once, whichever screen saved it, without a reload', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    api.on('PUT', `/api/time-entries/${a.id}`, () => ({ ...a, description: 'Saved', pushResults: [] }))
    const { store } = mountStore({ limit: 100, offset: 100 })
    await flushPromises()
    entryDrafts.edit(a.id, entryFields(a), 'description', 'Saved')
    await saveEntryEdits(a, () => a)
    expect(store.entries.value[0]?.description).toBe('Saved')
    expect(store.latest(a.id)?.description).toBe('Saved')
    expect(api.sent('GET', '/api/time-entries')).toHaveLength(1)
  })

  it('a save started before a switch goes to the workspace of its row and changes nothing in the new one', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    const answer = deferred<unknown>()
    api.on('PUT', `/api/time-entries/${a.id}`, () => answer.promise)
    const { store } = mountStore()
    await flushPromises()
    entryDrafts.edit(a.id, entryFields(a), 'description', 'Late')
    const save = saveEntryEdits(a, () => a)
    const late = { ...b, id: a.id }
    api.on('GET', '/api/time-entries', () => ({ entries: [late], total: 1 }))
    useActiveWorkspaceId().value = 'w2'
    await flushPromises()
    answer.resolve({ ...a, description: 'Late' })
    await save
    await flushPromises()
    expect(store.entries.value).toEqual([late])
    expect(sentTo('PUT', `/api/time-entries/${a.id}`)).toEqual(['w1'])
    expect(sentTo('GET', '/api/time-entries')).toEqual(['w1', 'w2'])
  })

  it('passes a failed write on and keeps the list', async () => {
    api.on('GET', '/api/time-entries', () => ({ entries: [a], total: 1 }))
    api.on('DELETE', `/api/time-entries/${a.id}`, () => apiError(403))
    const { store } = mountStore()
    await flushPromises()
    await expect(store.remove(a.id)).rejects.toMatchObject({ statusCode: 403 })
    expect(store.entries.value).toEqual([a])
  })
})

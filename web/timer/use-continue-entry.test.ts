import { beforeEach, expect, it, vi } from 'vitest'
import { createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { entryAt } from '../core/testing/entries'
import type { TimeEntry } from '../core/time-entry-types'
import { useContinueEntry } from './use-continue-entry'
import { useTimer } from './use-timer'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const started = (): TimeEntry => ({ ...entryAt(new Date(), 0), id: 'new', endTime: null, duration: null })

beforeEach(() => {
  api = createFakeApi()
  api.on('POST', '/api/time-entries/start', started)
  api.on('GET', '/api/time-entries/current', started)
})

it('stops a running timer, starts one like the entry and copies its links in order', async () => {
  const source = entryAt(new Date(2026, 2, 7, 9), 30, {
    description: 'Fix login',
    projectId: 'p1',
    billable: false,
    tags: ['a', 'b'],
    links: [
      { integrationId: 'k', instanceId: 'i1', linkType: 'issue', externalIssueId: '7', externalIssueKey: 'ABC-7', externalIssueTitle: 'Login', externalIssueUrl: 'https://x.test/7', activityId: 3 },
      { integrationId: 'k', linkType: 'issue', externalIssueId: '8', externalIssueKey: 'ABC-8', externalIssueTitle: '', externalIssueUrl: 'https://x.test/8' },
    ],
  })
  api.on('POST', '/api/time-entries/stop', () => source)
  api.on('PUT', '/api/time-entries/new/links/i1', () => ({}))
  await useTimer().fetchCurrent()

  await useContinueEntry().startFromEntry(source)

  expect(api.requests.map((r) => `${r.method} ${r.path}`)).toEqual([
    'GET /api/time-entries/current',
    'POST /api/time-entries/stop',
    'POST /api/time-entries/start',
    'PUT /api/time-entries/new/links/i1',
    'GET /api/time-entries/current',
  ])
  expect(api.requests[2].body).toEqual({ description: 'Fix login', projectId: 'p1', billable: false, tagIds: ['a', 'b'] })
  expect(api.requests[3].body).toMatchObject({ linkType: 'issue', externalIssueId: '7', externalIssueKey: 'ABC-7', activityId: 3 })
})

it.each([
  [[], false, 1],
  [[entryAt(new Date(2026, 2, 7, 9), 30)], true, 2],
])('continueLast with %j answers %s', async (entries, continued, requests) => {
  api.on('GET', '/api/time-entries', () => ({ entries, total: entries.length }))
  await expect(useContinueEntry().continueLast()).resolves.toBe(continued)
  expect(api.requests[0].query).toEqual({ limit: 1 })
  expect(api.requests).toHaveLength(requests)
})

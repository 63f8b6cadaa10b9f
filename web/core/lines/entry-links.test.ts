// An entry's link writes: their request, and their place in the entry's line beside its field saves.
import { flushPromises } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { entryDrafts, entryFields } from '../entry-drafts'
import { saveEntryEdits } from './time-entries'
import { entryAt } from '../testing/entries'
import { createFakeApi, deferred, type FakeApi } from '../testing/fake-api'
import type { TimeEntry } from '../time-entry-types'
import { changeLinkActivity, linkEntry, linkRequest, retryEntryPush, unlinkEntry, type LinkedEntry } from './entry-links'

let api: FakeApi
vi.mock('../api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const target = { id: '9', key: 'ABC-9', title: 'Fix', url: 'https://t.example/ABC-9' }
const other = { id: '10', key: 'ABC-10', title: 'Test', url: 'https://t.example/ABC-10' }

// Requests held by a test, released after it whatever happened, so that no line stays busy for the next.
let held: Array<() => void> = []

/** Holds the first PUT whose path `path` matches until released; the others are answered at once. */
function holdFirst(path: RegExp) {
  api.on('PUT', path, async () => {
    if (held.length > 0) return {}
    const answer = deferred<void>()
    held.push(() => answer.resolve())
    await answer.promise
    return {}
  })
}

beforeEach(() => {
  held = []
  api = createFakeApi()
  api.on('PUT', /\/links\//, () => ({}))
  api.on('DELETE', /\/links\//, () => undefined)
  api.on('POST', /\/retry$/, () => ({ ok: true }))
  api.on('PUT', /^\/api\/time-entries\/[^/]+$/, () => ({}))
})

afterEach(() => {
  for (const release of held) release()
})

describe('the request of a link', () => {
  it.each([
    ['no project and no activity', { ...target, projectName: '' }, undefined, { linkType: 'issue', externalIssueId: '9', externalIssueKey: 'ABC-9', externalIssueTitle: 'Fix', externalIssueUrl: 'https://t.example/ABC-9' }],
    ['a project and an activity', { ...target, projectName: 'Web' }, 4, { linkType: 'issue', externalIssueId: '9', externalIssueKey: 'ABC-9', externalIssueTitle: 'Fix', externalIssueUrl: 'https://t.example/ABC-9', externalProjectName: 'Web', activityId: 4 }],
  ])('with %s', (_, given, activity, expected) => {
    expect(linkRequest(given, 'issue', activity)).toEqual(expected)
  })

  it('goes to the entry path with both ids encoded, in the entry’s workspace', async () => {
    await linkEntry({ id: 'e 1', workspaceId: 'ws1' }, 'c/1', { target, linkType: 'issue', activityId: null })
    expect(api.apiFetch).toHaveBeenLastCalledWith('/api/time-entries/e%201/links/c%2F1', expect.objectContaining({ method: 'PUT', workspaceId: 'ws1' }))
  })
})

describe('an entry’s link writes and field saves', () => {
  const fieldSave = (entry: TimeEntry) => {
    entryDrafts.edit(entry.id, entryFields(entry), 'description', 'edited')
    return saveEntryEdits(entry, () => entry)
  }
  const link = (entry: TimeEntry) => linkEntry(entry, 'c1', { target, linkType: 'issue', activityId: null })
  const fields = /^\/api\/time-entries\/[^/]+$/
  const links = /\/links\/c1$/

  it.each([
    ['a field save, then a link', fields, fieldSave, link, links],
    ['a link, then a field save', links, link, fieldSave, fields],
  ])('%s: the later waits for the earlier’s answer', async (name, slowPath, first, later, laterPath) => {
    const entry = entryAt(new Date(2026, 2, 7, 9), 30, { id: name })
    holdFirst(slowPath)
    const writes = [first(entry), later(entry)]
    await flushPromises()
    expect(api.sent('PUT', laterPath)).toHaveLength(0)
    held[0]!()
    await Promise.all(writes)
    expect(api.sent('PUT', laterPath)).toHaveLength(1)
  })
})

describe('link writes of one entry’s connection that wait', () => {
  const entry: LinkedEntry = { id: 'merged', workspaceId: 'w1' }

  it('are joined: the newest act leaves, a new activity over the link asked for last', async () => {
    holdFirst(/\/links\/c1$/)
    const first = linkEntry(entry, 'c1', { target, linkType: 'issue', activityId: 3 })
    await flushPromises()
    const unlinked = unlinkEntry(entry, 'c1')
    const relinked = linkEntry(entry, 'c1', { target: other, linkType: 'issue', activityId: 3 })
    const activity = changeLinkActivity(entry, 'c1', 7, { target, linkType: 'issue' })
    const retried = retryEntryPush(entry, 'c1')
    held[0]!()
    await Promise.all([first, unlinked, relinked, activity, retried])

    expect(api.requests.map((r) => `${r.method} ${r.path}`)).toEqual([
      'PUT /api/time-entries/merged/links/c1',
      'PUT /api/time-entries/merged/links/c1',
      'POST /api/time-entries/merged/links/c1/retry',
    ])
    expect(api.sent('PUT', /\/links\/c1$/).map((r) => [(r.body as { externalIssueId: string }).externalIssueId, (r.body as { activityId?: number }).activityId])).toEqual([
      ['9', 3],
      ['10', 7],
    ])
  })

  it('change no activity of a link being removed, nor of an entry without one', async () => {
    const removed: LinkedEntry = { id: 'removed', workspaceId: 'w1' }
    const removal = unlinkEntry(removed, 'c1')
    expect(changeLinkActivity(removed, 'c1', 7, { target, linkType: 'issue' })).toBeNull()
    await removal
    expect(changeLinkActivity(removed, 'c1', 7, null)).toBeNull()
    expect(api.sent('PUT', /\/links\//)).toHaveLength(0)
  })
})

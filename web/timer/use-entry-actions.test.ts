import { flushPromises } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { draftFailure } from '../core/edit-draft'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import { showToast } from '../core/ui/toast'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { useEntryActions, type EntryStore } from './use-entry-actions'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

const refused = apiError(400, 'projectId does not name a project of this workspace')
const gone = apiError(404, 'Time entry not found')
const store: EntryStore = {
  latest: () => undefined,
  create: () => Promise.reject(refused),
  remove: () => Promise.reject(gone),
  refresh: () => Promise.resolve(),
}
const entry = entryAt(new Date(2026, 11, 16, 9), 3600, { id: 'e1' })
const edit = (id: string) => entryDrafts.edit(id, entryFields({ ...entry, id }), 'description', 'x')

beforeEach(() => {
  api = createFakeApi()
  api.on('GET', '/api/time-entries/current', () => null)
  api.on('POST', '/api/time-entries/start', () => refused)
  api.on('PUT', /^\/api\/time-entries\//, () => gone)
  vi.mocked(showToast).mockClear()
})

it.each([
  ['save', (a: ReturnType<typeof useEntryActions>) => (edit('e1'), a.save(entry)), 'Failed to update', gone],
  ['save a group', (a: ReturnType<typeof useEntryActions>) => (edit('e1'), edit('e2'), a.saveGroup([entry, { ...entry, id: 'e2' }])), 'Failed to update entries', gone],
  ['start', (a: ReturnType<typeof useEntryActions>) => a.start(entry), 'Failed to start timer', refused],
  ['duplicate', (a: ReturnType<typeof useEntryActions>) => a.duplicate(entry), 'Failed to duplicate', refused],
  ['delete', (a: ReturnType<typeof useEntryActions>) => (a.askDelete(['e1']), a.confirmDelete()), 'Failed to delete', gone],
])('a refused %s keeps its title and says the service\'s reason', async (_, act, title, error) => {
  await act(useEntryActions(store))
  await flushPromises()
  expect(showToast).toHaveBeenCalledWith({ title, description: error.data!.statusMessage, color: 'error' })
})

it('a group save that one entry refuses leaves that entry\'s edit not saved only, with no success message', async () => {
  api.on('PUT', '/api/time-entries/g1', ({ body }) => ({ ...entry, id: 'g1', ...(body as object) }))
  const [g1, g2] = [{ ...entry, id: 'g1' }, { ...entry, id: 'g2' }]
  edit('g1')
  edit('g2')
  await useEntryActions(store).saveGroup([g1, g2])
  expect([draftFailure(entryDrafts.draft('g1')), draftFailure(entryDrafts.draft('g2'))]).toEqual([null, { reason: 'Time entry not found' }])
  expect(entryDrafts.values('g2', entryFields(g2)).description).toBe('x')
  expect(vi.mocked(showToast).mock.calls).toEqual([[{ title: 'Failed to update entries', description: 'Time entry not found', color: 'error' }]])
})

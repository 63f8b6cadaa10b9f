import { flushPromises } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { showToast } from '../core/ui/toast'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
import { dropUnsaved, keepUnsaved, useUnsavedEdit } from './list/row-unsaved'
import { useEntryActions } from './use-entry-actions'

let api: FakeApi
vi.mock('../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

const refused = apiError(400, 'projectId does not name a project of this workspace')
const gone = apiError(404, 'Time entry not found')
const store = {
  create: () => Promise.reject(refused),
  update: () => Promise.reject(gone),
  remove: () => Promise.reject(gone),
}
const entry = entryAt(new Date(2026, 11, 16, 9), 3600, { id: 'e1' })

beforeEach(() => {
  api = createFakeApi()
  api.on('GET', '/api/time-entries/current', () => null)
  api.on('POST', '/api/time-entries/start', () => refused)
  vi.mocked(showToast).mockClear()
})

it.each([
  ['save', (a: ReturnType<typeof useEntryActions>) => a.save('e1', { description: 'x' }), 'Failed to update', gone],
  ['save a group', (a: ReturnType<typeof useEntryActions>) => a.saveGroup(['e1'], { description: 'x' }), 'Failed to update entries', gone],
  ['start', (a: ReturnType<typeof useEntryActions>) => a.start(entry), 'Failed to start timer', refused],
  ['duplicate', (a: ReturnType<typeof useEntryActions>) => a.duplicate(entry), 'Failed to duplicate', refused],
  ['delete', (a: ReturnType<typeof useEntryActions>) => (a.askDelete(['e1']), a.confirmDelete()), 'Failed to delete', gone],
])('a refused %s keeps its title and says the service\'s reason', async (_, act, title, error) => {
  await act(useEntryActions(store))
  await flushPromises()
  expect(showToast).toHaveBeenCalledWith({ title, description: error.data!.statusMessage, color: 'error' })
})

it('a group save that one entry refuses keeps the edit unsaved for that entry only, with no success message', async () => {
  keepUnsaved(['g1', 'g2'], { description: 'older try' }, null)
  const update = (id: string) => (id === 'g2' ? Promise.reject(gone) : Promise.resolve(entryAt(new Date(2026, 11, 16, 9), 30, { id })))
  await useEntryActions({ ...store, update }).saveGroup(['g1', 'g2'], { description: 'x' })
  expect([useUnsavedEdit(() => ['g1']).value, useUnsavedEdit(() => ['g2']).value]).toEqual([undefined, { ids: ['g2'], request: { description: 'x' }, reason: 'Time entry not found' }])
  expect(vi.mocked(showToast).mock.calls).toEqual([[{ title: 'Failed to update entries', description: 'Time entry not found', color: 'error' }]])
})

it('a stored member of an unsaved group edit leaves the others unsaved', () => {
  keepUnsaved(['g1', 'g2', 'g3'], { billable: false }, null)
  dropUnsaved(['g2'])
  expect(useUnsavedEdit(() => ['g1', 'g2', 'g3']).value?.ids).toEqual(['g1', 'g3'])
})

import { flushPromises } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { showToast } from '../core/ui/toast'
import { entryAt } from '../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../core/testing/fake-api'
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

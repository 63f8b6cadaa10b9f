import { flushPromises } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { apiError, createFakeApi, type FakeApi } from '../../core/testing/fake-api'
import { entryAt } from '../../core/testing/entries'
import { showToast } from '../../core/ui/toast'
import { useTimer } from '../../timer/use-timer'
import { useShortcutActions } from './shortcut-actions'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))
vi.mock('vue-router', () => ({ useRoute: () => ({ path: '/' }), useRouter: () => ({ push: vi.fn() }) }))

const running = (description: string) => ({ ...entryAt(new Date(), 0, { description }), endTime: null, duration: null })

beforeEach(() => {
  api = createFakeApi()
  vi.mocked(showToast).mockClear()
})

// Away from the timer bar a shortcut stops the timer itself: one replaced elsewhere is shown, and said so.
it.each([
  ['start/stop', (actions: ReturnType<typeof useShortcutActions>) => actions.startStop(true)],
  ['continue/stop', (actions: ReturnType<typeof useShortcutActions>) => actions.continueStop(false)],
])('%s of a timer replaced elsewhere warns and shows the other timer', async (_, press) => {
  const shown = running('Mine')
  const other = running('Started elsewhere')
  api.on('GET', '/api/time-entries/current', () => shown)
  await useTimer().fetchCurrent()
  api.on('PUT', `/api/time-entries/${shown.id}`, () => shown)
  api.on('POST', '/api/time-entries/stop', () => apiError(409))
  api.on('GET', '/api/time-entries/current', () => other)
  await press(useShortcutActions())
  await flushPromises()
  expect(vi.mocked(showToast).mock.calls).toEqual([
    [{ title: 'Another timer is running', description: 'It was started elsewhere — showing it here.', color: 'warning' }],
  ])
  expect(useTimer().currentEntry.value?.id).toBe(other.id)
})

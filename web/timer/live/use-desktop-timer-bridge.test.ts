import { mount } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick } from 'vue'
import { installFakeShellWithToken } from '../../core/testing/fake-shell'
import { createFakeApi, type FakeApi } from '../../core/testing/fake-api'
import { entryAt } from '../../core/testing/entries'
import { useTimer } from '../use-timer'
import { useDesktopTimerBridge } from './use-desktop-timer-bridge'
import { patience } from '@/core/testing/patience'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

const Root = defineComponent({
  setup() {
    useDesktopTimerBridge()
    return () => h('div')
  },
})

beforeEach(() => {
  api = createFakeApi()
})

it('reports the running state at start and on each change, hands over the token and follows remote changes', async () => {
  const shell = installFakeShellWithToken('tok', { commands: { set_timer_active: () => null } })
  const running = { ...entryAt(new Date(), 0), endTime: null, duration: null }
  api.on('GET', '/api/time-entries/current', () => running)
  const wrapper = mount(Root)
  await vi.waitFor(() => expect(shell.invocations.some((i) => i.command === 'set_sync_config')).toBe(true), patience)
  await nextTick()

  shell.deliver('timer:remote-change', true)
  await vi.waitFor(() => expect(useTimer().isRunning.value).toBe(true), patience)
  await nextTick()

  const active = shell.invocations.filter((i) => i.command === 'set_timer_active').map((i) => i.args?.active)
  expect(active).toEqual([false, true])
  expect(shell.invocations.find((i) => i.command === 'set_sync_config')?.args).toMatchObject({ token: 'tok' })

  wrapper.unmount()
  shell.deliver('timer:remote-change', false)
  expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(1)
})

it('does nothing in a browser', () => {
  mount(Root)
  expect(api.requests).toHaveLength(0)
})

it('answers a burst of remote changes with one read at once and one after the burst', async () => {
  const shell = installFakeShellWithToken('tok', { commands: { set_timer_active: () => null } })
  api.on('GET', '/api/time-entries/current', () => null)
  mount(Root)
  await vi.waitFor(() => expect(shell.invocations.some((i) => i.command === 'set_sync_config')).toBe(true), patience)
  await nextTick()

  for (let i = 0; i < 999; i += 1) shell.deliver('timer:remote-change', false)
  const running = { ...entryAt(new Date(), 0), endTime: null, duration: null }
  api.on('GET', '/api/time-entries/current', () => running)
  shell.deliver('timer:remote-change', true)
  // The last read is sent after the last notice, so it shows where the burst ended.
  await vi.waitFor(() => expect(useTimer().isRunning.value).toBe(true), patience)
  expect(api.sent('GET', '/api/time-entries/current')).toHaveLength(2)
})

import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, shallowRef } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { useState } from '../../core/state'
import { apiError, createFakeApi, deferred, type FakeApi } from '../../core/testing/fake-api'
import type { GoalProgress, Streak } from './types'
import { useHomeGoals } from './use-home-goals'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))

function progress(currentSeconds: number): GoalProgress[] {
  return [{ type: 'daily', projectId: null, tagId: null, billable: null, currentSeconds, targetSeconds: 7200 }]
}
const sevenDays: Streak = { streak: 7, longestStreak: 7, isNewPersonalBest: true }

function mountLoader() {
  const dayTotals = shallowRef<Record<string, number>>({})
  let state!: ReturnType<typeof useHomeGoals>
  const wrapper = mount(
    defineComponent({
      setup() {
        state = useHomeGoals(() => dayTotals.value)
        return () => h('div')
      },
    }),
  )
  return { wrapper, dayTotals, state }
}

const goalLoads = () => api.sent('GET', '/api/goals/progress').length
const streakLoads = () => api.sent('GET', '/api/streak/current').length

beforeEach(() => {
  api = createFakeApi()
  useActiveWorkspaceId().value = 'w1'
  api.on('GET', '/api/goals/progress', () => progress(3600))
  api.on('GET', '/api/streak/current', () => sevenDays)
})

describe('loading the goal progress and the streak', () => {
  it('loads both when mounted', async () => {
    const { state, wrapper } = mountLoader()
    await flushPromises()
    expect(state.goals.value).toEqual(progress(3600))
    expect(state.streak.value).toEqual(sevenDays)
    wrapper.unmount()
  })

  it.each([
    ['the entries revision moves', () => void (useState('entries-revision', () => 0).value += 1), 2, 1],
    ['the day totals are reloaded', (totals: { value: Record<string, number> }) => void (totals.value = {}), 2, 1],
    ['the workspace changes', () => void (useActiveWorkspaceId().value = 'w2'), 2, 2],
  ])('reloads when %s', async (_, change, goals, streaks) => {
    const { dayTotals, wrapper } = mountLoader()
    await flushPromises()
    change(dayTotals)
    await flushPromises()
    expect([goalLoads(), streakLoads()]).toEqual([goals, streaks])
    wrapper.unmount()
  })

  it('keeps what was loaded when a reload fails; shows no streak before one loaded', async () => {
    api.on('GET', '/api/streak/current', () => apiError(500))
    const { state, dayTotals, wrapper } = mountLoader()
    await flushPromises()
    expect(state.streak.value).toBeNull()
    api.on('GET', '/api/goals/progress', () => apiError(503))
    dayTotals.value = {}
    await flushPromises()
    expect(state.goals.value).toEqual(progress(3600))
    wrapper.unmount()
  })

  it('drops an answer that arrives after a newer load', async () => {
    const { state, dayTotals, wrapper } = mountLoader()
    await flushPromises()
    const slow = deferred<GoalProgress[]>()
    api.on('GET', '/api/goals/progress', () => slow.promise)
    dayTotals.value = {}
    await nextTick()
    api.on('GET', '/api/goals/progress', () => progress(5400))
    dayTotals.value = {}
    await flushPromises()
    slow.resolve(progress(1800))
    await flushPromises()
    expect(state.goals.value).toEqual(progress(5400))
    wrapper.unmount()
  })

  it("a switch drops the previous workspace's figures at once and never shows its late answer", async () => {
    useActiveWorkspaceId().value = 'w1'
    const { state, wrapper } = mountLoader()
    await flushPromises()
    const lateStreak = deferred<Streak>()
    api.on('GET', '/api/streak/current', () => lateStreak.promise)
    api.on('GET', '/api/goals/progress', () => new Promise(() => {}))
    useActiveWorkspaceId().value = 'w2'
    await nextTick()
    expect([state.goals.value, state.streak.value]).toEqual([[], null])
    api.on('GET', '/api/streak/current', () => new Promise(() => {}))
    useActiveWorkspaceId().value = 'w3'
    await nextTick()
    lateStreak.resolve(sevenDays)
    await flushPromises()
    expect(state.streak.value).toBeNull()
    wrapper.unmount()
  })
})

import { mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useState } from '../../core/state'
import { entryAt } from '../../core/testing/entries'
import type { RunningTimer } from '../../core/time-entry-types'
import TimerStats from './TimerStats.vue'
import type { GoalProgress } from './types'

const now = new Date(2026, 2, 11, 15)

function goal(fields: Partial<GoalProgress>): GoalProgress {
  return { type: 'daily', projectId: null, tagId: null, billable: null, currentSeconds: 0, targetSeconds: 3600, ...fields }
}
const projectGoal = goal({ projectId: 'p1', projectName: 'Acme', projectColor: '#3b82f6', currentSeconds: 1800 })
const billableGoal = goal({ type: 'weekly', billable: true, currentSeconds: 5400, targetSeconds: 3600 })

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(now)
})
afterEach(() => vi.useRealTimers())

describe('TimerStats', () => {
  it('shows today against its goal with the running timer, and this week from the day totals', () => {
    const start = new Date(now.getTime() - 30 * 60_000)
    useState<RunningTimer>('timer-current', () => null).value = { ...entryAt(start, 0), endTime: null, duration: null }
    useState('timer-elapsed', () => 0).value = 1800
    const wrapper = mount(TimerStats, {
      props: { goals: [goal({ currentSeconds: 3600, targetSeconds: 7200 })], dailyTotals: { '2026-03-10': 7200 } },
    })
    const today = wrapper.get('[data-testid="goal-card-daily"]')
    expect(today.text()).toContain('Today')
    expect(today.get('[data-testid="goal-card-time"]').text()).toBe('1h 30m / 2h 0m')
    expect(today.get('[data-testid="goal-bar"]').attributes('style')).toContain('width: 75%')
    const week = wrapper.get('[data-testid="goal-card-weekly"]')
    expect(week.get('[data-testid="goal-card-time"]').text()).toBe('2h 30m')
    expect(week.find('[data-testid="goal-bar"]').exists()).toBe(false)
  })

  it.each([
    [[projectGoal, billableGoal], ' 2 more goals'],
    [[billableGoal], ' 1 more goal'],
  ])('announces the further goals and opens them, remembering the choice', async (goals, text) => {
    const wrapper = mount(TimerStats, { props: { goals } })
    const toggle = wrapper.get('[data-testid="other-goals-toggle"]')
    expect(toggle.text()).toBe(text.trim())
    expect(toggle.element.textContent).toContain(text)
    expect(wrapper.find('[data-testid="other-goals"]').exists()).toBe(false)
    await toggle.trigger('click')
    expect(wrapper.findAll('[data-testid="other-goal"]')).toHaveLength(goals.length)
    expect(localStorage.getItem('timer-goals-extras-open')).toBe('true')
    await toggle.trigger('click')
    expect(localStorage.getItem('timer-goals-extras-open')).toBe('false')
  })

  it('reopens the list as stored, with each goal’s mark, label, bar and times', () => {
    localStorage.setItem('timer-goals-extras-open', 'true')
    const wrapper = mount(TimerStats, { props: { goals: [billableGoal, projectGoal] } })
    const rows = wrapper.findAll('[data-testid="other-goal"]')
    expect(rows.map((row) => row.get('[data-testid="other-goal-label"]').text())).toEqual(['Acme · today', 'Billable · week'])
    expect(rows.map((row) => row.get('[data-testid="other-goal-time"]').text())).toEqual(['30m/1h 0m', '1h 30m/1h 0m'])
    expect(rows[0].get('[data-testid="other-goal-dot"]').attributes('style')).toContain('background-color: #3b82f6')
    expect(rows[1].find('[data-testid="other-goal-billable"]').exists()).toBe(true)
    expect(rows[1].get('[data-testid="goal-bar"]').attributes()).toMatchObject({ 'data-reached': 'true', style: 'width: 100%;' })
  })

  it.each(['yes', '1', ''])('keeps the list closed for the stored value %j', (stored) => {
    localStorage.setItem('timer-goals-extras-open', stored)
    const wrapper = mount(TimerStats, { props: { goals: [projectGoal] } })
    expect(wrapper.find('[data-testid="other-goals"]').exists()).toBe(false)
  })

  it('shows nothing without a card and without further goals', () => {
    const wrapper = mount(TimerStats, { props: { goals: [goal({})], showDaily: false, showWeekly: false } })
    expect(wrapper.find('[data-testid="timer-stats"]').exists()).toBe(false)
  })
})

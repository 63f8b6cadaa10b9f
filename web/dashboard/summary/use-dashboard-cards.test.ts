import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref } from 'vue'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { useState } from '@/core/state'
import { entryAt } from '@/core/testing/entries'
import type { RunningTimer } from '@/core/time-entry-types'
import { emptySummary, type DashboardSummary } from './summary-types'
import { useDashboardCards } from './use-dashboard-cards'

// A Wednesday afternoon; a timer began at 14:30 in workspace w1 and has run 30 minutes.
const now = new Date(2030, 2, 6, 15, 0)

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(now)
  useActiveWorkspaceId().value = 'w1'
  useState<RunningTimer>('timer-current', () => null).value = { ...entryAt(new Date(2030, 2, 6, 14, 30), 0, { workspaceId: 'w1' }), endTime: null, duration: null }
  useState('timer-elapsed', () => 0).value = 1800
})
afterEach(() => vi.useRealTimers())

function cardsFor(fields: Partial<DashboardSummary>, selfView: boolean) {
  const { cards } = useDashboardCards(ref({ ...emptySummary(), ...fields }), ref(selfView))
  return Object.fromEntries(cards.value.map((c) => [c.label, c]))
}

const dailyGoal = { type: 'daily' as const, projectId: null, tagId: null, billable: null, currentSeconds: 9 * 3600 - 1800, targetSeconds: 8 * 3600 }

describe('dashboard cards', () => {
  // The order reports show too: by currency code, whichever currency the service met first.
  it.each([
    [[{ total: 3000, currency: 'EUR' }, { total: 48417, currency: 'CZK' }]],
    [[{ total: 48417, currency: 'CZK' }, { total: 3000, currency: 'EUR' }]],
  ])('list earnings in one order, given %j', (earningsMonth) => {
    expect(cardsFor({ earningsMonth }, true)['Earnings']!.values).toEqual(['484,17\u00a0Kč', '30\u00a0€'])
  })

  it('in the own view add the running timer to the figures and to the goal', () => {
    const cards = cardsFor({ hoursToday: 3600, hoursWeek: 7200, hoursMonth: 10800, billableMonth: 60, goals: [dailyGoal] }, true)
    expect(cards['Today']).toMatchObject({ value: '1h 30m', subtitle: '100% of 8h 0m goal', progress: 113 })
    expect(cards['This week']).toMatchObject({ value: '2h 30m', subtitle: '30m billable', progress: undefined })
    expect(cards['This month']).toMatchObject({ value: '3h 30m', subtitle: '31m billable' })
  })

  it("in another member's view add the viewer's timer neither to the figures nor to the goal", () => {
    const cards = cardsFor({ hoursToday: 3600, billableToday: 600, goals: [{ ...dailyGoal, currentSeconds: 4 * 3600 }] }, false)
    expect(cards['Today']).toMatchObject({ value: '1h 0m', subtitle: '50% of 8h 0m goal', progress: 50 })
    expect(cards['This week']).toMatchObject({ value: '0m', subtitle: '' })
  })

  it('a week with time on all seven days is a perfect week, ahead of the weekly goal text', () => {
    const dailyHours = ['04', '05', '06', '07', '08', '09', '10'].map((d) => ({ date: `2030-03-${d}`, total: 60 }))
    const weeklyGoal = { ...dailyGoal, type: 'weekly' as const, currentSeconds: 0, targetSeconds: 3600 }
    const cards = cardsFor({ dailyHours, goals: [weeklyGoal] }, false)
    expect(cards['This week']).toMatchObject({ subtitle: 'Perfect week!', progress: 0 })
    expect(cardsFor({ dailyHours: dailyHours.slice(0, 6), goals: [weeklyGoal] }, false)['This week']!.subtitle).toBe('0% of 1h 0m goal')
  })

  it('a running timer of another workspace stays out of the figures and the goals', () => {
    useActiveWorkspaceId().value = 'w2'
    const cards = cardsFor({ hoursToday: 60, goals: [{ ...dailyGoal, currentSeconds: 4 * 3600 }] }, true)
    expect(cards['Today']).toMatchObject({ value: '1m', subtitle: '50% of 8h 0m goal', progress: 50 })
  })
})

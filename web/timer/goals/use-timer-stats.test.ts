import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { useState } from '../../core/state'
import { entryAt } from '../../core/testing/entries'
import type { RunningTimer, TimeEntry } from '../../core/time-entry-types'
import type { GoalProgress } from './types'
import { useTimerStats, type StatsInput } from './use-timer-stats'

// Wednesday 11 March 2026, 15:00 local time; its week runs from the 9th to the 15th.
const now = new Date(2026, 2, 11, 15)

function goal(fields: Partial<GoalProgress>): GoalProgress {
  return { type: 'daily', projectId: null, tagId: null, billable: null, currentSeconds: 0, targetSeconds: 3600, ...fields }
}

function runFor(minutes: number, fields: Partial<TimeEntry> & { tags?: string[] } = {}) {
  const start = new Date(now.getTime() - minutes * 60_000)
  useState<RunningTimer>('timer-current', () => null).value = { ...entryAt(start, 0, fields), endTime: null, duration: null }
  useState('timer-elapsed', () => 0).value = minutes * 60
}

function stats(input: Partial<StatsInput>) {
  return useTimerStats({ goals: [], showDaily: true, showWeekly: true, ...input })
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(now)
  useActiveWorkspaceId().value = 'w1'
})
afterEach(() => vi.useRealTimers())

describe('the period cards', () => {
  it('adds the running timer to the general daily goal: 1h counted, 30m running, 2h target', () => {
    runFor(30)
    const { cards } = stats({ goals: [goal({ currentSeconds: 3600, targetSeconds: 7200 })] })
    expect(cards.value[0]).toMatchObject({
      label: 'Today',
      seconds: 5400,
      goal: { seconds: 5400, targetSeconds: 7200, bar: 75, reached: false },
    })
  })

  it('without a general weekly goal sums the week’s day totals and the running timer, with no goal', () => {
    runFor(20)
    const dailyTotals = { '2026-03-08': 9000, '2026-03-09': 3600, '2026-03-11': 1800, '2026-03-15': 600, '2026-03-16': 7200 }
    const { cards } = stats({ dailyTotals, goals: [goal({ type: 'weekly', projectId: 'p1' })] })
    expect(cards.value.map((card) => [card.label, card.seconds, card.goal])).toEqual([
      ['Today', 1800 + 1200, undefined],
      ['This week', 3600 + 1800 + 600 + 1200, undefined],
    ])
  })

  it.each([
    ['another workspace', { workspaceId: 'w2' }, 0],
    ['the active workspace', { workspaceId: 'w1' }, 600],
  ])('counts a timer of %s in the cards without a goal: %i s', (_, fields, seconds) => {
    runFor(10, fields)
    expect(stats({}).cards.value.map((card) => card.seconds)).toEqual([seconds, seconds])
  })

  it.each([
    ['another workspace', { workspaceId: 'w2' }, 1800],
    ['the active workspace', { workspaceId: 'w1' }, 3600],
  ])('counts a timer of %s toward the goals: %i s', (_, fields, seconds) => {
    runFor(30, fields)
    const goals = [goal({ currentSeconds: 1800 }), goal({ type: 'weekly', currentSeconds: 1800 }), goal({ billable: true, currentSeconds: 1800 })]
    const { cards, others } = stats({ goals })
    expect([...cards.value.map((card) => card.goal!.seconds), ...others.value.map((other) => other.seconds)]).toEqual([seconds, seconds, seconds])
  })

  it('shows a goal at 150 % as a full, reached bar', () => {
    const { cards } = stats({ goals: [goal({ type: 'weekly', currentSeconds: 5400, targetSeconds: 3600 })] })
    expect(cards.value[1].goal).toEqual({ seconds: 5400, targetSeconds: 3600, bar: 100, reached: true })
  })

  it('survives a target of 0', () => {
    const { cards } = stats({ goals: [goal({ currentSeconds: 0, targetSeconds: 0 })] })
    expect(cards.value[0].goal).toEqual({ seconds: 0, targetSeconds: 0, bar: 100, reached: true })
  })

  it.each([
    [true, false, ['Today']],
    [false, true, ['This week']],
    [false, false, []],
  ])('with showDaily %s and showWeekly %s shows %j', (showDaily, showWeekly, labels) => {
    expect(stats({ showDaily, showWeekly }).cards.value.map((card) => card.label)).toEqual(labels)
  })
})

describe('the other goals', () => {
  it('lists them daily first with label, period and the running time their filter matches', () => {
    runFor(15, { projectId: 'p1', billable: false, tags: ['t1'] })
    const goals = [
      goal({ type: 'weekly', billable: true, currentSeconds: 3600, targetSeconds: 7200 }),
      goal({ projectId: 'p1', projectName: 'Acme', projectColor: '#3b82f6', currentSeconds: 900, targetSeconds: 3600 }),
      goal({ tagId: 't2', tagName: 'design', tagColor: '#ec4899' }),
      goal({ type: 'weekly', tagId: 't1', tagName: 'review', currentSeconds: 0, targetSeconds: 0 }),
    ]
    const { others } = stats({ goals })
    expect(others.value.map((g) => [g.label, g.period, g.billable, g.color, g.seconds, g.bar, g.reached])).toEqual([
      ['Acme', 'today', false, '#3b82f6', 1800, 50, false],
      ['design', 'today', false, '#ec4899', 0, 0, false],
      ['Billable', 'week', true, '#888', 3600, 50, false],
      ['review', 'week', false, '#888', 900, 100, true],
    ])
  })
})

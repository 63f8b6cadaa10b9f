import { describe, expect, it } from 'vitest'
import { useState } from '../core/state'
import { clockChangeDays, lateIn } from '../core/testing/clock-change-days'
import { inZone } from '../core/testing/time-zone'
import { entryAt } from '../core/testing/entries'
import type { RunningTimer } from '../core/time-entry-types'
import { periodStart, useRunningSeconds, type Period } from './use-running-seconds'

function runFrom(start: Date, elapsedSeconds: number, fields = {}) {
  useState<RunningTimer>('timer-current', () => null).value = { ...entryAt(start, 0, fields), endTime: null, duration: null }
  useState('timer-elapsed', () => 0).value = elapsedSeconds
  return useRunningSeconds()
}

describe('periodStart', () => {
  it.each<[Period, Date, Date]>([
    ['daily', new Date(2026, 2, 8, 15, 30), new Date(2026, 2, 8)],
    ['weekly', new Date(2026, 2, 8, 15, 30), new Date(2026, 2, 2)], // a Sunday belongs to the Monday before
    ['weekly', new Date(2026, 2, 2, 0, 0), new Date(2026, 2, 2)],
    ['monthly', new Date(2026, 2, 8, 15, 30), new Date(2026, 2, 1)],
  ])('%s period of %s starts %s', (period, moment, start) => {
    expect(periodStart(period, moment)).toEqual(start)
  })

  it.each(clockChangeDays)('in $zone on $day each period begins at its first instant', (day) => {
    inZone(day.zone, () => {
      const late = lateIn(day)
      const starts = { day: periodStart('daily', late), week: periodStart('weekly', late), month: periodStart('monthly', late) }
      expect(Object.fromEntries(Object.entries(starts).map(([k, v]) => [k, v.toISOString()]))).toEqual({ day: day.starts.day, week: day.starts.week, month: day.starts.month })
    })
  })
})

describe('useRunningSeconds', () => {
  it('counts a run begun on Monday in the week read on Sunday', () => {
    const { runningSeconds } = runFrom(new Date(2026, 2, 2, 9), 6 * 86400)
    expect(runningSeconds('weekly')).toBe(6 * 86400)
    expect(runningSeconds('daily')).toBe(0)
  })

  it('gives a run across midnight to its start day only', () => {
    const { runningSeconds, runningSecondsOnDate } = runFrom(new Date(2026, 2, 7, 23, 50), 1200)
    expect(runningSeconds('daily')).toBe(0)
    expect(runningSecondsOnDate('2026-03-07')).toBe(1200)
    expect(runningSecondsOnDate('2026-03-08')).toBe(0)
  })

  it.each([
    [{}, 600],
    [{ workspaceId: 'w1' }, 600],
    [{ workspaceId: 'w2' }, 0],
    [{ projectId: 'p1' }, 600],
    [{ projectId: 'p2' }, 0],
    [{ tagId: 'a' }, 600],
    [{ tagId: 'z' }, 0],
    [{ billable: false }, 600],
    [{ billable: true }, 0],
    [{ billable: null }, 600],
  ])('with filter %j counts %i seconds', (filter, seconds) => {
    const { runningSecondsOnDate } = runFrom(new Date(2026, 2, 7, 9), 600, { projectId: 'p1', billable: false, tags: ['a'] })
    expect(runningSecondsOnDate('2026-03-07', filter)).toBe(seconds)
  })

  it('counts nothing while idle', () => {
    expect(useRunningSeconds().runningSeconds('daily')).toBe(0)
  })
})

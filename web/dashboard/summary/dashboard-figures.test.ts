// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { earningsLines, formatMoney } from '@/core/money'
import { clockChangeDays, lateIn } from '@/core/testing/clock-change-days'
import { inZone } from '@/core/testing/time-zone'
import { toDateKey } from '@/core/time-format'
import { goalLine, projectShares, streakSubtitle, streakValue, weekDays } from './dashboard-figures'

describe('streak card', () => {
  it.each([
    [0, 5, false, '0 days', 'Best: 5 days'],
    [0, 0, false, '0 days', ''],
    [1, 1, false, '1 day', '2 days to 3-day milestone'],
    [2, 4, false, '2 days', '1 day to 3-day milestone'],
    [7, 7, true, '7 days', 'New personal best!'],
    [13, 20, false, '13 days', '1 day to 14-day milestone'],
    [364, 364, false, '364 days', '1 day to 365-day milestone'],
    [365, 400, false, '365 days', 'Best: 400 days'],
    [400, 400, false, '400 days', ''],
    [0, 0, true, '0 days', ''],
  ])('streak %s, longest %s, best %s: %j with %j', (streak, longest, best, value, subtitle) => {
    expect(streakValue(streak)).toBe(value)
    expect(streakSubtitle(streak, longest, best)).toBe(subtitle)
  })
})

describe('card lines', () => {
  it.each([
    [113, 28800, '100% of 8h 0m goal'],
    [50, 7200, '50% of 2h 0m goal'],
  ])('goal at %s%% of %s s reads %j', (percent, target, text) => {
    expect(goalLine(percent, target)).toBe(text)
  })

  it.each([
    [[], [formatMoney(0, 'CZK')]],
    [[{ total: 0, currency: 'EUR' }, { total: 0, currency: 'USD' }], [formatMoney(0, 'CZK')]],
    [[{ total: 12345, currency: 'EUR' }, { total: 0, currency: 'USD' }, { total: 5, currency: 'CZK' }], [formatMoney(5, 'CZK'), formatMoney(12345, 'EUR')]],
  ])('earnings %j read %j', (earnings, lines) => {
    expect(earningsLines(earnings)).toEqual(lines)
  })
})

describe('weekDays', () => {
  const sunday = new Date('2030-03-10T15:00:00')
  const daily = [{ date: '2030-03-04', total: '3600' }, { date: '2030-03-10', total: 60 }]
  // A running timer counts on the day it started: one started on Saturday evening and still running on
  // Sunday adds to Saturday's bar, as it adds to the week and not to today.
  it.each([
    ['started today', '2030-03-10', [3600, 0, 0, 0, 0, 0, 90]],
    ['started yesterday', '2030-03-09', [3600, 0, 0, 0, 0, 30, 60]],
    ['started last week', '2030-03-03', [3600, 0, 0, 0, 0, 0, 60]],
  ])('runs Monday to Sunday around a Sunday, a timer %s on its own day', (_, startDay, values) => {
    const days = weekDays(sunday, daily, (date) => (date === startDay ? 30 : 0))
    expect(days.map((d) => [d.label, d.date, d.value, d.isToday])).toEqual(
      ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].map((label, i) => [label, `2030-03-${String(4 + i).padStart(2, '0')}`, values[i], i === 6]),
    )
  })
})

it.each(clockChangeDays)('in $zone on $day the week runs from its Monday and marks that day as today', (day) => {
  inZone(day.zone, () => {
    const days = weekDays(lateIn(day), [{ date: day.day, total: 60 }], () => 0)
    expect(days[0]!.date).toBe(toDateKey(day.starts.week))
    expect(days.filter((d) => d.isToday).map((d) => [d.date, d.value])).toEqual([[day.day, 60]])
    expect(new Set(days.map((d) => d.date)).size).toBe(7)
  })
})

it('top projects: shares of the sum, rounded, colour and name fallbacks, 0 for an empty sum', () => {
  expect(projectShares([
    { projectName: 'Site', projectColor: '#123456', total: 2000 },
    { projectName: null, projectColor: null, total: '1000' },
  ])).toEqual([
    { position: 1, name: 'Site', color: '#123456', total: 2000, percent: 67 },
    { position: 2, name: 'No project', color: '#94a3b8', total: 1000, percent: 33 },
  ])
  expect(projectShares([{ projectName: 'Idle', projectColor: '#000000', total: 0 }])[0]!.percent).toBe(0)
})

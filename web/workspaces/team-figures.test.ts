// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { clockChangeDays, lateIn } from '@/core/testing/clock-change-days'
import { inZone } from '@/core/testing/time-zone'
import { compactText, elapsedText, hoursText, membersByWeek, percentOf, shareOf, trendBars } from './team-figures'
import type { MemberHours } from './types'

describe('duration texts', () => {
  it.each([
    [0, '—', '0.0h'],
    [59, '0m', '0.0h'],
    [5400, '1h 30m', '1.5h'],
    [3600, '1h 0m', '1.0h'],
    [45 * 60, '45m', '0.8h'],
    ['5400', '1h 30m', '1.5h'],
    [100 * 3600 + 60, '100h 1m', '100.0h'],
  ])('%j seconds: compact %j, hours %j', (value, compact, hours) => {
    expect(compactText(value)).toBe(compact)
    expect(hoursText(value)).toBe(hours)
  })

  it.each([
    ['2030-01-01T10:00:00Z', '2030-01-01T11:02:03Z', '01:02:03'],
    ['2030-01-01T10:00:00Z', '2030-01-03T10:00:00Z', '48:00:00'],
    ['2030-01-01T10:00:05Z', '2030-01-01T10:00:00Z', '00:00:00'],
  ])('a timer started %s reads %s at %s', (start, now, text) => {
    expect(elapsedText(start, Date.parse(now))).toBe(text)
  })
})

describe('bars', () => {
  const member = (userId: string, hoursWeek: number | string): MemberHours => ({ userId, name: userId, hoursToday: 0, hoursWeek, hoursMonth: 0, activeTimer: false })

  it('sorts members by week, most first, keeping the order of equals', () => {
    const sorted = membersByWeek([member('a', 10), member('b', 30), member('c', '10'), member('d', 20)])
    expect(sorted.map((m) => m.userId)).toEqual(['b', 'd', 'a', 'c'])
  })

  // Against at least an hour, and never below the floor when there is any time.
  it.each([
    [1800, 3600, 50],
    [0, 0, 0],
    [1, 3, 4],
    [5, 36_000, 4],
    [40, 40, 4],
    [1800, 1800, 50],
    [7200, 7200, 100],
  ])('%i of the largest %i is %i %%', (value, largest, percent) => {
    expect(percentOf(value, largest)).toBe(percent)
  })

  it.each([
    [[3600, 1800, 1800], [50, 25, 25]],
    [[0, 0], [0, 0]],
    [[20], [4]],
    [[1800, 600], [50, 17]],
    [[36_000, 5, 0], [100, 4, 0]],
  ])('project shares of %o are %o', (totals, shares) => {
    const all = totals.map((total) => ({ total }))
    expect(totals.map((total) => shareOf(total, all))).toEqual(shares)
  })

  it('draws seven days ending today, with the largest total at full height and small ones at least 4 %', () => {
    const bars = trendBars(
      [
        { date: '2030-01-16', total: 7200 },
        { date: '2030-01-13', total: '100' },
        { date: '2030-01-01', total: 72000 },
      ],
      new Date(2030, 0, 16, 9),
    )
    expect(bars.map((b) => [b.date, b.label, b.value, Math.round(b.heightPercent), b.isToday])).toEqual([
      ['2030-01-10', 'Thu', 0, 0, false],
      ['2030-01-11', 'Fri', 0, 0, false],
      ['2030-01-12', 'Sat', 0, 0, false],
      ['2030-01-13', 'Sun', 100, 4, false],
      ['2030-01-14', 'Mon', 0, 0, false],
      ['2030-01-15', 'Tue', 0, 0, false],
      ['2030-01-16', 'Wed', 7200, 10, true],
    ])
  })

  it('draws a few seconds as a small bar, not a full one', () => {
    const bars = trendBars([{ date: '2030-01-16', total: 30 }], new Date(2030, 0, 16, 9))
    expect(bars.map((b) => b.heightPercent)).toEqual([0, 0, 0, 0, 0, 0, 4])
  })

  it.each(clockChangeDays)('in $zone on $day ends with that day, today, under its own weekday', (day) => {
    inZone(day.zone, () => {
      const bars = trendBars([{ date: day.day, total: 3600 }], lateIn(day))
      expect(bars.at(-1)).toMatchObject({ date: day.day, label: day.weekday, value: 3600, isToday: true })
      expect(new Set(bars.map((b) => b.date)).size).toBe(7)
    })
  })

  it('draws empty bars with labels when there are no trends', () => {
    const bars = trendBars([], new Date(2030, 0, 16))
    expect(bars).toHaveLength(7)
    expect(bars.every((b) => b.value === 0 && b.heightPercent === 0 && b.label !== '')).toBe(true)
  })
})

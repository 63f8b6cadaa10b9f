// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { dayStart, daysRange, keyStart, parseDateKey, weekdayIndex } from '@/core/local-days'
import { clockChangeDays } from '@/core/testing/clock-change-days'
import { inZone } from '@/core/testing/time-zone'
import { toDateKey } from '@/core/time-format'
import { formInstant, instantAt, monthCells, periodLabel, stepPeriod } from './calendar-dates'
import { dayChips, dayTotals } from './day-cell'
import type { CalendarDay } from './calendar-types'

const d = (year: number, month: number, day: number) => ({ year, month, day })

describe('monthCells', () => {
  it.each([
    ['a month whose 1st is a Monday has no leading cells (Sep 2025)', 2025, 9, 0, 35],
    ['a 28-day February starting on a Monday fills exactly four rows (Feb 2027)', 2027, 2, 0, 28],
    ['March 2030 starts on a Friday: four leading cells', 2030, 3, 4, 35],
    ['a month needing six rows (Aug 2026 starts on a Saturday)', 2026, 8, 5, 42],
  ])('%s', (_name, year, month, leading, total) => {
    const cells = monthCells(year, month, [], '')
    expect(cells).toHaveLength(total)
    expect(cells.findIndex((c) => c.inMonth)).toBe(leading)
    expect(new Date(`${cells[0]!.date}T12:00:00`).getDay()).toBe(1)
  })

  it('fills days of the month from the answer, leaves outside days without data and marks today', () => {
    const day: CalendarDay = { date: '2030-03-06', totalDuration: 60, entryCount: 1, scheduledDuration: 0, scheduledCount: 0, projects: [], scheduledProjects: [] }
    const cells = monthCells(2030, 3, [day], '2030-03-07')
    expect(cells[0]).toEqual({ date: '2030-02-25', inMonth: false, isToday: false, day: null })
    expect(cells.find((c) => c.date === '2030-03-06')!.day).toBe(day)
    expect(cells.find((c) => c.date === '2030-03-05')!.day).toMatchObject({ totalDuration: 0, projects: [] })
    expect(cells.filter((c) => c.isToday).map((c) => c.date)).toEqual(['2030-03-07'])
    expect(cells.at(-1)).toMatchObject({ date: '2030-03-31', inMonth: true })
    expect(monthCells(2030, 4, [], '').at(-1)).toMatchObject({ date: '2030-05-05', inMonth: false })
  })
})

describe('stepPeriod', () => {
  it.each([
    ['month', d(2030, 1, 31), 1, d(2030, 2, 28)],
    ['month', d(2028, 1, 31), 1, d(2028, 2, 29)],
    ['month', d(2030, 1, 15), -1, d(2029, 12, 15)],
    ['month', d(2030, 12, 31), 1, d(2031, 1, 31)],
    ['week', d(2030, 3, 6), 1, d(2030, 3, 11)],
    ['week', d(2030, 3, 10), -1, d(2030, 2, 25)],
    ['day', d(2030, 2, 28), 1, d(2030, 3, 1)],
    ['day', d(2030, 1, 1), -1, d(2029, 12, 31)],
  ] as const)('%s step from %j by %s gives %j', (view, from, delta, expected) => {
    expect(stepPeriod(view, from, delta)).toEqual(expected)
  })
})

describe('periodLabel', () => {
  it.each([
    ['month', d(2030, 3, 6), 'March 2030'],
    ['week', d(2030, 3, 6), 'Mar 4 – 10, 2030'],
    ['week', d(2030, 2, 27), 'Feb 25 – Mar 3, 2030'],
    ['week', d(2030, 12, 31), 'Dec 30 – Jan 5, 2031'],
    ['day', d(2030, 3, 6), 'Wed, Mar 6, 2030'],
  ] as const)('%s of %j reads %s', (view, date, text) => {
    expect(periodLabel(view, date)).toBe(text)
  })
})

// Tests read dates in UTC, so local midnights are UTC ones; the last bound keeps the day's final millisecond.
it.each([
  ['one day', d(2030, 3, 6), d(2030, 3, 6), '2030-03-06T00:00:00.000Z', '2030-03-06T23:59:59.999Z'],
  ['a week across a month end', d(2030, 2, 25), d(2030, 3, 3), '2030-02-25T00:00:00.000Z', '2030-03-03T23:59:59.999Z'],
  ['the last day of a year', d(2030, 12, 31), d(2030, 12, 31), '2030-12-31T00:00:00.000Z', '2030-12-31T23:59:59.999Z'],
])('the range of %s runs from its first midnight to the last millisecond', (_, first, last, from, to) => {
  expect(daysRange(first, last)).toEqual({ from, to })
})

describe.each(clockChangeDays)('in $zone on $day', (day) => {
  it('the month grid starts on a Monday, holds the day once and marks it as today', () => {
    inZone(day.zone, () => {
      const { year, month } = parseDateKey(day.day)
      const cells = monthCells(year, month, [], day.day)
      expect(cells[0]!.date <= toDateKey(day.starts.month)).toBe(true)
      expect(new Date(`${cells[0]!.date}T12:00:00`).getDay()).toBe(1)
      expect(cells.filter((c) => c.isToday).map((c) => c.date)).toEqual([day.day])
      expect(new Set(cells.map((c) => c.date)).size).toBe(cells.length)
    })
  })

  it('the day header names its weekday, and the week steps to the Monday after', () => {
    inZone(day.zone, () => {
      const date = parseDateKey(day.day)
      expect(periodLabel('day', date).startsWith(day.weekday)).toBe(true)
      const nextMonday = stepPeriod('week', date, 1)
      expect(weekdayIndex(nextMonday)).toBe(0)
      expect(keyStart(toDateKey(day.starts.week), 7).getTime()).toBe(dayStart(nextMonday).getTime())
    })
  })
})

it('a local day and time become the instant with 0 seconds', () => {
  expect(instantAt('2030-03-06', '09:30')).toBe('2030-03-06T09:30:00.000Z')
})

describe('month cells', () => {
  const project = (name: string | null, duration: number, color: string | null = '#ffffff') => ({ name, color, duration })
  const day = (fields: Partial<CalendarDay>): CalendarDay => ({
    date: '2030-03-06', totalDuration: 0, entryCount: 0, scheduledDuration: 0, scheduledCount: 0, projects: [], scheduledProjects: [], ...fields,
  })

  it('shows three chips, tracked before planned, and counts the rest', () => {
    const { chips, hidden } = dayChips(day({
      projects: [project('A', 10), project(null, 5, null)],
      scheduledProjects: [project('P', 60), project('Q', 30), project('R', 1)],
    }))
    expect(chips.map((c) => [c.name, c.color, c.planned])).toEqual([['A', '#ffffff', false], ['No project', '#94a3b8', false], ['P', '#ffffff', true]])
    expect(hidden).toBe(2)
  })

  it.each([
    [{ totalDuration: 3600 }, '1h 0m'],
    [{ totalDuration: 3600, scheduledDuration: 1800 }, '1h 0m + 30m planned'],
    [{ scheduledDuration: 1800 }, '30m planned'],
    [{}, ''],
  ])('totals of %j read %j', (fields, text) => {
    expect(dayTotals(day(fields))).toBe(text)
  })
})

describe('formInstant', () => {
  it.each([
    ['an unchanged time keeps the stored seconds', '2030-03-06', '09:15', '2030-03-06T09:15:07.000Z', '2030-03-06T09:15:07.000Z'],
    ['a changed time is the whole minute', '2030-03-06', '09:30', '2030-03-06T09:15:07.000Z', '2030-03-06T09:30:00.000Z'],
    ['the same time on another day is that day', '2030-03-07', '09:15', '2030-03-06T09:15:07.000Z', '2030-03-07T09:15:00.000Z'],
    ['a new block has no stored time', '2030-03-06', '09:15', undefined, '2030-03-06T09:15:00.000Z'],
  ])('%s', (_, day, time, stored, expected) => {
    expect(formInstant(day, time, stored)).toBe(expected)
  })
})

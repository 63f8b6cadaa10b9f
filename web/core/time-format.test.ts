import { describe, expect, it } from 'vitest'
import {
  combineDateTime,
  formatBillable,
  formatDuration,
  formatHms,
  isToday,
  secondsOfMinute,
  timeOfDay,
  toCalendarDate,
  toDateKey,
} from './time-format'

describe('formatHms', () => {
  it.each([
    [0, '0m'],
    [59, '59s'],
    [60, '1m'],
    [61, '1m 1s'],
    [3600, '1h 0m'],
    [3601, '1h 1s'],
    [3660, '1h 1m'],
    [3661, '1h 1m 1s'],
    [90000, '25h 0m'],
    [-5, '0m'],
  ])('%i seconds reads %s', (seconds, text) => {
    expect(formatHms(seconds)).toBe(text)
  })
})

describe('formatDuration', () => {
  it.each([
    [0, '00:00:00'],
    [59, '00:00:59'],
    [3599, '00:59:59'],
    [3661, '01:01:01'],
    [86400, '24:00:00'],
    [360000, '100:00:00'],
  ])('%i seconds reads %s', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text)
  })
})

describe('formatBillable', () => {
  it.each([
    [5400, '1h 30m billable'],
    [0, ''],
    [-1, ''],
  ])('%i seconds reads "%s"', (seconds, text) => {
    expect(formatBillable(seconds)).toBe(text)
  })
})

describe('local calendar helpers', () => {
  const morning = new Date(2026, 2, 7, 9, 5, 42)

  it('reads the local day, time of day and seconds', () => {
    expect(toDateKey(morning)).toBe('2026-03-07')
    expect(timeOfDay(morning)).toBe('09:05')
    expect(secondsOfMinute(morning)).toBe(42)
    expect(toCalendarDate(morning.toISOString())).toEqual({ year: 2026, month: 3, day: 7 })
  })

  it.each([
    ['09:30', new Date(2026, 2, 7, 9, 30, 0, 0)],
    ['23:59:59', new Date(2026, 2, 7, 23, 59, 59, 0)],
    ['7', new Date(2026, 2, 7, 7, 0, 0, 0)],
  ])('combineDateTime with %s gives that local moment in UTC', (time, expected) => {
    const iso = combineDateTime({ year: 2026, month: 3, day: 7 }, time)
    expect(iso).toBe(expected.toISOString())
    expect(iso.endsWith('Z')).toBe(true)
  })

  it('combineDateTime keeps a year below 100 as it is', () => {
    expect(new Date(combineDateTime({ year: 20, month: 5, day: 1 }, '09:00')).getFullYear()).toBe(20)
  })

  it.each([
    [new Date(2026, 2, 7, 0, 0, 0), true],
    [new Date(2026, 2, 7, 23, 59, 59), true],
    [new Date(2026, 2, 6, 23, 59, 59), false],
    [new Date(2025, 2, 7, 12, 0, 0), false],
  ])('isToday(%s) on 7 March 2026 is %s', (value, expected) => {
    expect(isToday(value, new Date(2026, 2, 7, 12))).toBe(expected)
  })
})

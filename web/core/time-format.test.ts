// @vitest-environment node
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
import { inTimeZone } from './testing/time-zone'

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
  // Fourteen hours east of UTC: the local day is mostly another day in UTC. Instants are written
  // in UTC, since a table is built before the block's zone is set.
  inTimeZone('Pacific/Kiritimati')
  const morning = '2026-03-06T19:05:42.000Z' // 09:05:42 on 7 March here

  it('reads the local day, time of day and seconds', () => {
    expect(toDateKey(new Date(morning))).toBe('2026-03-07')
    expect(timeOfDay(new Date(morning))).toBe('09:05')
    expect(secondsOfMinute(new Date(morning))).toBe(42)
    expect(toCalendarDate(morning)).toEqual({ year: 2026, month: 3, day: 7 })
  })

  it.each([
    ['09:30', '2026-03-06T19:30:00.000Z'],
    ['23:59:59', '2026-03-07T09:59:59.000Z'],
    ['7', '2026-03-06T17:00:00.000Z'],
  ])('combineDateTime with %s gives that local moment in UTC', (time, expected) => {
    expect(combineDateTime({ year: 2026, month: 3, day: 7 }, time)).toBe(expected)
  })

  it('combineDateTime keeps a year below 100 as it is', () => {
    expect(new Date(combineDateTime({ year: 20, month: 5, day: 1 }, '09:00')).getFullYear()).toBe(20)
  })

  it.each([
    ['its first moment', true, '2026-03-06T10:00:00.000Z'],
    ['its last second', true, '2026-03-07T09:59:59.000Z'],
    ['the last second of the day before', false, '2026-03-06T09:59:59.000Z'],
    ['the same day a year before', false, '2025-03-06T22:00:00.000Z'],
  ])('isToday of %s on 7 March 2026 is %s', (_, expected, value) => {
    expect(isToday(new Date(value), new Date('2026-03-06T22:00:00.000Z'))).toBe(expected)
  })
})

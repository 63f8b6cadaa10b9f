import { describe, expect, it } from 'vitest'
import { Days } from '../src/zoned-days.js'

const at = (iso: string) => Date.parse(iso)
const iso = (ms: number) => new Date(ms).toISOString()

describe('the days of a zone', () => {
  it.each([
    // New York springs forward at 02:00 on 10 March 2030: that day has 23 hours.
    ['America/New_York', '2030-03-10T04:59:59Z', '2030-03-09'],
    ['America/New_York', '2030-03-10T05:00:00Z', '2030-03-10'],
    ['America/New_York', '2030-03-11T03:59:59Z', '2030-03-10'],
    ['America/New_York', '2030-03-11T04:00:00Z', '2030-03-11'],
    // Prague springs forward at 01:00 UTC on 31 March 2030; the next midnight comes that same UTC day.
    ['Europe/Prague', '2030-03-31T21:59:59Z', '2030-03-31'],
    ['Europe/Prague', '2030-03-31T22:00:00Z', '2030-04-01'],
    ['Asia/Kathmandu', '2026-12-16T18:14:59Z', '2026-12-16'],
    ['Asia/Kathmandu', '2026-12-16T18:15:00Z', '2026-12-17'],
    // Chatham in summer time: 13 h 45 min ahead.
    ['Pacific/Chatham', '2026-12-16T10:14:59Z', '2026-12-16'],
    ['Pacific/Chatham', '2026-12-16T10:15:00Z', '2026-12-17'],
    ['Pacific/Honolulu', '2026-12-17T09:59:59Z', '2026-12-16'],
  ])('in %s %s falls on %s', (zone, instant, key) => {
    expect(new Days(zone).keyOf(at(instant))).toBe(key)
  })

  it.each([
    ['America/New_York', '2030-03-10T12:00:00Z', { day: '2030-03-10T05:00:00.000Z', next: '2030-03-11T04:00:00.000Z', week: '2030-03-04T05:00:00.000Z', month: '2030-03-01T05:00:00.000Z' }],
    ['America/New_York', '2030-03-13T12:00:00Z', { day: '2030-03-13T04:00:00.000Z', next: '2030-03-14T04:00:00.000Z', week: '2030-03-11T04:00:00.000Z', month: '2030-03-01T05:00:00.000Z' }],
    ['Europe/Prague', '2030-03-31T12:00:00Z', { day: '2030-03-30T23:00:00.000Z', next: '2030-03-31T22:00:00.000Z', week: '2030-03-24T23:00:00.000Z', month: '2030-02-28T23:00:00.000Z' }],
    ['Asia/Kathmandu', '2026-12-17T05:00:00Z', { day: '2026-12-16T18:15:00.000Z', next: '2026-12-17T18:15:00.000Z', week: '2026-12-13T18:15:00.000Z', month: '2026-11-30T18:15:00.000Z' }],
    // A Sunday belongs to the week begun six days earlier.
    ['Pacific/Honolulu', '2026-12-21T05:00:00Z', { day: '2026-12-20T10:00:00.000Z', next: '2026-12-21T10:00:00.000Z', week: '2026-12-14T10:00:00.000Z', month: '2026-12-01T10:00:00.000Z' }],
  ])('in %s at %s the day, the next day, the week and the month begin at', (zone, instant, starts) => {
    const days = new Days(zone)
    const now = at(instant)
    expect({ day: iso(days.dayStart(now)), next: iso(days.dayStart(now, 1)), week: iso(days.weekStart(now)), month: iso(days.monthStart(now)) }).toEqual(starts)
  })
})

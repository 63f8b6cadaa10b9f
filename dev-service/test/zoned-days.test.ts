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

  // The clock skips midnight in Santiago on 6 September 2026 and in Havana on 8 March 2026 (00:00 becomes
  // 01:00); in Santiago it falls back across midnight on 5 April 2026 (24:00 becomes 23:00 of the 4th).
  it.each([
    ['America/Santiago', '2026-09-05', { day: '2026-09-05T04:00:00.000Z', next: '2026-09-06T04:00:00.000Z', week: '2026-08-31T04:00:00.000Z', month: '2026-09-01T04:00:00.000Z' }],
    ['America/Santiago', '2026-09-06', { day: '2026-09-06T04:00:00.000Z', next: '2026-09-07T03:00:00.000Z', week: '2026-08-31T04:00:00.000Z', month: '2026-09-01T04:00:00.000Z' }],
    ['America/Santiago', '2026-09-07', { day: '2026-09-07T03:00:00.000Z', next: '2026-09-08T03:00:00.000Z', week: '2026-09-07T03:00:00.000Z', month: '2026-09-01T04:00:00.000Z' }],
    ['America/Havana', '2026-03-07', { day: '2026-03-07T05:00:00.000Z', next: '2026-03-08T05:00:00.000Z', week: '2026-03-02T05:00:00.000Z', month: '2026-03-01T05:00:00.000Z' }],
    ['America/Havana', '2026-03-08', { day: '2026-03-08T05:00:00.000Z', next: '2026-03-09T04:00:00.000Z', week: '2026-03-02T05:00:00.000Z', month: '2026-03-01T05:00:00.000Z' }],
    ['America/Santiago', '2026-04-04', { day: '2026-04-04T03:00:00.000Z', next: '2026-04-05T04:00:00.000Z', week: '2026-03-30T03:00:00.000Z', month: '2026-04-01T03:00:00.000Z' }],
    ['America/Santiago', '2026-04-05', { day: '2026-04-05T04:00:00.000Z', next: '2026-04-06T04:00:00.000Z', week: '2026-03-30T03:00:00.000Z', month: '2026-04-01T03:00:00.000Z' }],
    ['Europe/Prague', '2026-09-06', { day: '2026-09-05T22:00:00.000Z', next: '2026-09-06T22:00:00.000Z', week: '2026-08-30T22:00:00.000Z', month: '2026-08-31T22:00:00.000Z' }],
  ])('in %s the day %s, the next day, its week and its month begin at their first instants', (zone, key, starts) => {
    const days = new Days(zone)
    // Late in the day: the bounds must not depend on the hour asked at.
    const lateInDay = days.keyStart(key, 1) - 60_000
    expect(days.keyOf(lateInDay)).toBe(key)
    const found = { day: days.dayStart(lateInDay), next: days.dayStart(lateInDay, 1), week: days.weekStart(lateInDay), month: days.monthStart(lateInDay) }
    expect({ day: iso(found.day), next: iso(found.next), week: iso(found.week), month: iso(found.month) }).toEqual(starts)
    expect(iso(days.keyStart(key))).toBe(starts.day)
    // A first instant: the second before it lies in an earlier day.
    for (const start of Object.values(found)) expect(days.keyOf(start - 1000) < days.keyOf(start)).toBe(true)
  })
})


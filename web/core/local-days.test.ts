// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { dayStart, daysRange, keyStart, monthRange, monthStart, parseDateKey, weekDayKeys, weekStart } from './local-days'
import { clockChangeDays, justBefore } from './testing/clock-change-days'
import { inZone } from './testing/time-zone'
import { toDateKey } from './time-format'

describe.each(clockChangeDays)('in $zone on $day', ({ zone, day, starts }) => {
  it('the day, the next day, its week and its month begin at their first instants', () => {
    inZone(zone, () => {
      const date = parseDateKey(day)
      const found = { day: dayStart(date), next: dayStart(date, 1), week: weekStart(date), month: monthStart(date), nextMonth: monthStart(date, 1) }
      expect(Object.fromEntries(Object.entries(found).map(([k, v]) => [k, v.toISOString()]))).toEqual(starts)
      expect(keyStart(day).toISOString()).toBe(starts.day)
      // First instants: the second before each lies in an earlier day.
      for (const start of Object.values(found)) expect(toDateKey(new Date(start.getTime() - 1000)) < toDateKey(start)).toBe(true)
    })
  })

  it('the day and its month run from their first instant to the last millisecond before the next', () => {
    inZone(zone, () => {
      const date = parseDateKey(day)
      expect(daysRange(date, date)).toEqual({ from: starts.day, to: justBefore(starts.next) })
      expect(monthRange(date)).toEqual({ from: starts.month, to: justBefore(starts.nextMonth) })
    })
  })

  it('its week runs Monday to Sunday', () => {
    inZone(zone, () => {
      const keys = weekDayKeys(parseDateKey(day))
      expect([keys.length, keys[0], keys.includes(day)]).toEqual([7, toDateKey(starts.week), true])
    })
  })
})

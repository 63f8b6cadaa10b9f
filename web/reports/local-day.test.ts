// @vitest-environment node
import { expect, it } from 'vitest'
import { inTimeZone } from '../core/testing/time-zone'
import { localDayReader } from './local-day'

// Half-hour offset and summer time: local midnight falls mid-hour in UTC.
inTimeZone('Australia/Adelaide')

it('reads the local day of instants in any order, across midnight and both summer-time changes', () => {
  // Summer time ends on Sunday 5 April 2026 at 03:00 (+10:30 to +09:30), so that Sunday has 25 hours.
  const instants = [
    ['2026-04-04T13:29:59.999Z', '2026-04-04'], // 23:59:59.999 on Saturday
    ['2026-04-04T13:30:00.000Z', '2026-04-05'], // midnight
    ['2026-04-05T14:29:59.999Z', '2026-04-05'], // 23:59:59.999 on the 25-hour Sunday
    ['2026-04-04T13:00:00.000Z', '2026-04-04'], // back to Saturday, out of order
    ['2026-04-05T14:30:00.000Z', '2026-04-06'], // midnight starting Monday
    ['2026-04-05T14:00:00.000Z', '2026-04-05'],
    // Summer time starts on Sunday 4 October 2026 at 02:00 (+09:30 to +10:30): a 23-hour day.
    ['2026-10-04T01:30:00.000Z', '2026-10-04'], // noon on Sunday
    ['2026-10-04T14:00:00.000Z', '2026-10-05'], // 00:30 on Monday, the same UTC day
  ]
  const dayOf = localDayReader()
  expect(instants.map(([instant]) => dayOf(instant!))).toEqual(instants.map(([, day]) => day))
})

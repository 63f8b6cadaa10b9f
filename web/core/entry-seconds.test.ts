// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { entrySeconds } from './entry-seconds'

describe('an entry’s whole seconds', () => {
  it.each([
    { name: '20 min 0.5 s count as 20 min', start: '2026-03-02T09:00:00.000Z', end: '2026-03-02T09:20:00.500Z', seconds: 1200 },
    { name: 'a part of a second short of a minute is 59 s', start: '2026-03-02T09:00:00.000Z', end: '2026-03-02T09:00:59.999Z', seconds: 59 },
    { name: 'fractions on both ends count from instant to instant', start: '2026-03-02T09:00:00.700Z', end: '2026-03-02T09:00:02.600Z', seconds: 1 },
    { name: 'an end before the start counts nothing', start: '2026-03-02T09:00:10Z', end: '2026-03-02T09:00:00Z', seconds: 0 },
    { name: 'a running entry has none', start: '2026-03-02T09:00:00Z', end: null, seconds: null },
  ])('$name', ({ start, end, seconds }) => {
    expect(entrySeconds({ startTime: start, endTime: end })).toBe(seconds)
  })
})

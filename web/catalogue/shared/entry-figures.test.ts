// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { TimeEntry } from '../../core/time-entry-types'
import { addSeconds, latestEntries, noSeconds } from './entry-figures'

const entry = (id: string, startTime: string, duration: number | null, billable?: boolean) =>
  ({ id, startTime, duration, billable, projectId: null, endTime: null, timeEntryTags: [], workspaceId: 'w' }) as TimeEntry

describe('entry figures', () => {
  it('counts entries and sums seconds; a missing duration counts 0 and only an explicit billable flag counts as billable', () => {
    expect(addSeconds(noSeconds(), [entry('1', '2026-01-01T00:00:00Z', 60, true), entry('2', '2026-01-01T00:00:00Z', null, true), entry('3', '2026-01-01T00:00:00Z', 30)])).toEqual({
      count: 3,
      total: 90,
      billable: 60,
    })
  })

  it('takes the latest entries over all pages', () => {
    const older = { entries: [entry('a1', '2026-01-05T10:00:00Z', 1), entry('a2', '2026-01-01T10:00:00Z', 1)], total: 12 }
    const newer = { entries: [entry('b1', '2026-01-09T10:00:00Z', 1), entry('b2', '2026-01-06T10:00:00Z', 1), entry('b3', '2026-01-02T10:00:00Z', 1)], total: 3 }
    expect(latestEntries([older, newer], 3).map((e) => e.id)).toEqual(['b1', 'b2', 'a1'])
  })
})

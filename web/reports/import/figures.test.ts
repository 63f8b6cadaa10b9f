// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { importEntry, importRows } from './testing'
import type { ImportEntry } from './types'

const importFigures = (entries: ImportEntry[]) => importRows(entries).overview.figures

describe('the seconds of an entry', () => {
  it.each([
    ['2024-03-01T09:00:00Z', '2024-03-01T09:00:01.500Z', 1],
    ['2024-03-01T09:00:00Z', '2024-03-01T09:20:00.500Z', 1200],
    ['2024-03-01T09:00:00+01:00', '2024-03-01T09:00:00Z', 3600],
    ['2024-03-01T09:00:00Z', '2024-03-01T08:00:00Z', 0],
    ['2024-03-01T09:00:00Z', null, 0],
  ])('%s to %s counts %d seconds', (startTime, endTime, seconds) => {
    expect(importFigures([importEntry({ startTime, endTime })]).totalSeconds).toBe(seconds)
  })
})

describe('figures of the rows', () => {
  it('counts valid entries only, each in whole seconds as the reports count it, and spans starts and ends as texts', () => {
    const figures = importFigures([
      importEntry({ startTime: '2024-03-02T09:00:00.000Z', endTime: '2024-03-02T09:00:00.600Z', billable: true }),
      importEntry({ startTime: '2024-03-01T09:00:00.000Z', endTime: '2024-03-01T09:00:00.600Z', billable: false }),
      importEntry({ startTime: '2024-03-05T09:00:00.000Z', endTime: null }),
      importEntry({ startTime: '2024-02-01T09:00:00.000Z', errors: ['Row 5: Invalid endTime'], links: [] }),
      importEntry({ startTime: '2024-03-03T09:00:00.000Z', endTime: '2024-03-04T00:00:00.000Z', billable: true }),
    ])
    expect(figures).toEqual({
      validCount: 4,
      skippedCount: 1,
      // 0.6 s, 0.6 s and 15 h: the parts of a second are dropped entry by entry.
      totalSeconds: 54000,
      billableSeconds: 54000,
      dateRange: { from: '2024-03-01T09:00:00.000Z', to: '2024-03-05T09:00:00.000Z' },
      linkCount: 0,
    })
  })

  it('has no date range without valid entries', () => {
    expect(importFigures([importEntry({ errors: ['Row 2: Missing startTime'] })]).dateRange).toBeNull()
  })
})

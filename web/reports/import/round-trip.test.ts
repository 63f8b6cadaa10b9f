// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { entryAt } from '@/core/testing/entries'
import type { TimeEntry } from '@/core/time-entry-types'
import { entriesCsv, entriesJson } from '../export/entry-export-format'
import { readImportFile } from './readers'

const project = (name: string) => ({ id: name, name, color: '#336699', clientId: null })
const tag = (name: string) => ({ tag: { id: name, name, color: '#888888' } })
const at = (day: number, hour: number) => new Date(Date.UTC(2026, 2, day, hour))

// Twelve finished entries as the service answers them, among them one of 0 s (a tracker's row without
// an end, stored with its end at its start) and one of less than a second.
const stored: TimeEntry[] = [
  entryAt(at(2, 9), 0, { description: 'Started and stopped at once' }),
  { ...entryAt(at(2, 10), 0), endTime: new Date(at(2, 10).getTime() + 400).toISOString(), description: 'Under a second' },
  entryAt(at(2, 11), 90, { description: 'Write, "review"\nround two', project: project('Site'), timeEntryTags: [tag('design'), tag('client')] }),
  entryAt(at(3, 9), 15, { description: '', billable: false }),
  entryAt(at(3, 10), 45, { description: '=1+1', project: project('@Internal'), timeEntryTags: [tag('-x'), tag('+1')] }),
  entryAt(at(3, 12), 30, { description: "'quoted already", timeEntryTags: [tag('client')] }),
  entryAt(at(4, 9), 60, { description: 'Café', project: project('Café, Inc.') }),
  entryAt(at(4, 11), 5, { description: 'Tab\tinside', billable: false }),
  entryAt(at(5, 9), 120, { description: 'Long day', project: project('Site') }),
  { ...entryAt(at(5, 14), 20), endTime: '2026-03-05T14:20:00.500Z', description: 'Half a second more' },
  entryAt(at(6, 8), 480, { description: 'Across lunch', timeEntryTags: [tag('design')] }),
  entryAt(at(7, 23), 120, { description: 'Past midnight' }),
]

/** What an entry is made of, as the import sends it back. */
const fields = (entry: TimeEntry) => ({
  description: entry.description ?? '',
  projectName: entry.project?.name ?? null,
  tagNames: (entry.timeEntryTags ?? []).map(({ tag }) => tag.name),
  billable: entry.billable,
  startTime: entry.startTime,
  endTime: entry.endTime,
})

describe('an exported file read back by the import', () => {
  it.each([
    ['time-entries.csv', entriesCsv],
    ['time-entries.json', entriesJson],
  ])('%s brings back every entry, the one of 0 s too', (name, write) => {
    const rows = readImportFile(name, write(stored), null)
    const entries = rows.entries()
    expect(entries.flatMap((entry) => entry.errors)).toEqual([])
    const read = entries.map(({ description, projectName, tagNames, billable, startTime, endTime }) => ({ description, projectName, tagNames, billable, startTime, endTime }))
    expect(read).toEqual(stored.map(fields))
    expect(rows.overview.figures.validCount).toBe(12)
  })
})

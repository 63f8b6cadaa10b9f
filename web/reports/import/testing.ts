// Import entries for tests: a valid one unless errors are given, and rows that hold given entries.
import { isoInstant } from './date-time'
import { ImportRowsPass, type ImportRows } from './import-rows'
import type { ImportEntry } from './types'

export function importEntry(fields: Partial<ImportEntry> = {}): ImportEntry {
  const errors = fields.errors ?? []
  return {
    description: '',
    projectName: null,
    tagNames: [],
    billable: true,
    startTime: '2024-03-01T09:00:00.000Z',
    endTime: '2024-03-01T10:00:00.000Z',
    links: [],
    ...fields,
    errors,
    valid: errors.length === 0,
  }
}

/** Rows read from the given entries, as a reader's pass takes them. */
export function importRows(entries: readonly ImportEntry[]): ImportRows {
  const pass = new ImportRowsPass()
  for (const entry of entries) pass.add({ entry, start: isoInstant(entry.startTime), end: entry.endTime === null ? null : isoInstant(entry.endTime) })
  return pass.finish((index) => entries[index]!)
}

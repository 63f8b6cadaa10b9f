// Import entries for tests: a valid one unless errors are given.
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

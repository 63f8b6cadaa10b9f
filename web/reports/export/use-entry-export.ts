// Downloads entries as CSV or JSON; nothing happens for an empty list.
import type { TimeEntry } from '../../core/time-entry-types'
import { downloadBlob } from './download'
import { entriesCsv, entriesJson } from './entry-export-format'

export function useEntryExport() {
  async function exportCsv(entries: readonly TimeEntry[], fileName = 'time-entries.csv'): Promise<void> {
    if (entries.length === 0) return
    await downloadBlob(entriesCsv(entries), 'text/csv;charset=utf-8;', fileName)
  }

  async function exportJson(entries: readonly TimeEntry[], fileName = 'time-entries.json'): Promise<void> {
    if (entries.length === 0) return
    await downloadBlob(entriesJson(entries), 'application/json', fileName)
  }

  return { exportCsv, exportJson }
}

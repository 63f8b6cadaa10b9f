// Downloads entries as CSV or JSON, the file's text built a slice at a time; nothing happens for an empty list.
import type { TimeEntry } from '../../core/time-entry-types'
import { downloadBlob } from './download'
import { entriesCsvInSlices, entriesJsonInSlices } from './entry-export-format'

export function useEntryExport() {
  async function exportCsv(entries: readonly TimeEntry[], fileName = 'time-entries.csv'): Promise<void> {
    if (entries.length === 0) return
    await downloadBlob(await entriesCsvInSlices(entries), 'text/csv;charset=utf-8;', fileName)
  }

  async function exportJson(entries: readonly TimeEntry[], fileName = 'time-entries.json'): Promise<void> {
    if (entries.length === 0) return
    await downloadBlob(await entriesJsonInSlices(entries), 'application/json', fileName)
  }

  return { exportCsv, exportJson }
}

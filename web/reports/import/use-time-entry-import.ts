// Reading an import file in the page and sending the import.
import { readonly } from 'vue'
import { importTimeEntries } from '@/core/requests/time-entries'
import { useState } from '@/core/state'
import { decodeImportText } from './file-text'
import type { ImportRows } from './import-rows'
import { ImportRun, type ImportPartBody } from './import-parts'
import { readImportFile } from './readers'
import type { DateOrder, ImportFormat, ImportMapping, ImportResult } from './types'

export function useTimeEntryImport() {
  const detectedFormat = useState<ImportFormat | null>('import-detected-format', () => null)

  /** The rows of the file named `name` holding `bytes`; throws an Error whose message is the one to show. */
  function parseFile(name: string, bytes: ArrayBuffer, dateOrder: DateOrder | null): ImportRows {
    const text = decodeImportText(new Uint8Array(bytes))
    return readImportFile(name, text, dateOrder, (format) => (detectedFormat.value = format))
  }

  function clearDetectedFormat(): void {
    detectedFormat.value = null
  }

  /**
   * An import of the valid entries of the rows with the mappings, sent part after part (see import-parts)
   * to the workspace the mappings were made for.
   */
  function newImport(rows: ImportRows, projectMappings: readonly ImportMapping[], tagMappings: readonly ImportMapping[], workspaceId: string | null): ImportRun {
    const send = (body: ImportPartBody) => importTimeEntries<ImportResult>(workspaceId, body)
    return new ImportRun(rows, projectMappings, tagMappings, send)
  }

  return {
    detectedFormat: readonly(detectedFormat),
    parseFile,
    clearDetectedFormat,
    newImport,
  }
}

// Reading an import file in the page, proposing name mappings and sending the import.
import { readonly } from 'vue'
import { apiFetch } from '@/core/api'
import { useState } from '@/core/state'
import type { Project, Tag } from '@/core/workspace-types'
import { decodeImportText } from './file-text'
import { autoMap, distinctNames, importRequestBody, projectNamesOf, tagNamesOf } from './mapping'
import { readImportFile } from './readers'
import type { DateOrder, ImportEntry, ImportFormat, ImportMapping, ImportResult } from './types'

export function useTimeEntryImport() {
  const detectedFormat = useState<ImportFormat | null>('import-detected-format', () => null)

  /** The file's entries; fails with an Error whose message is the one to show. */
  async function parseFile(file: File, dateOrder: DateOrder | null): Promise<ImportEntry[]> {
    const text = decodeImportText(new Uint8Array(await file.arrayBuffer()))
    return readImportFile(file.name, text, dateOrder, (format) => (detectedFormat.value = format))
  }

  function clearDetectedFormat(): void {
    detectedFormat.value = null
  }

  /** `mayCreate`: whether the user may create projects (tags); names matching none are skipped otherwise. */
  const autoMapProjects = (entries: readonly ImportEntry[], projects: readonly Project[], mayCreate = true): ImportMapping[] =>
    autoMap(distinctNames(entries, projectNamesOf), projects, mayCreate)

  const autoMapTags = (entries: readonly ImportEntry[], tags: readonly Tag[], mayCreate = true): ImportMapping[] =>
    autoMap(distinctNames(entries, tagNamesOf), tags, mayCreate)

  /** Sends the valid entries with the mappings in one request, to the workspace the mappings were made for. */
  function executeImport(
    entries: readonly ImportEntry[],
    projectMappings: readonly ImportMapping[],
    tagMappings: readonly ImportMapping[],
    workspaceId?: string | null,
  ) {
    return apiFetch<ImportResult>('/api/time-entries/import', {
      method: 'POST',
      body: importRequestBody(entries, projectMappings, tagMappings),
      workspaceId,
    })
  }

  return {
    detectedFormat: readonly(detectedFormat),
    parseFile,
    clearDetectedFormat,
    autoMapProjects,
    autoMapTags,
    executeImport,
  }
}

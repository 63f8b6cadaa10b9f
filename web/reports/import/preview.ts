// The entry preview: search and filter, and the project each row will get.
import { mappingIndex } from './mapping'
import type { ImportEntry, ImportMapping } from './types'

export const PREVIEW_PAGE_SIZE = 50

export type PreviewFilter = 'all' | 'valid' | 'errors'

export function filterPreview(entries: readonly ImportEntry[], search: string, filter: PreviewFilter): readonly ImportEntry[] {
  const needle = search.trim().toLowerCase()
  if (!needle && filter === 'all') return entries
  return entries.filter((entry) => {
    if (filter === 'valid' && !entry.valid) return false
    if (filter === 'errors' && entry.valid) return false
    if (!needle) return true
    return entry.description.toLowerCase().includes(needle) || (entry.projectName ?? '').toLowerCase().includes(needle)
  })
}

/** The project as it will be imported, or null when the entry has none; `mappingOf` from `mappingIndex`. */
export function previewProjectLabel(projectName: string | null, mappingOf: (name: string) => ImportMapping | undefined): string | null {
  if (!projectName) return null
  const mapping = mappingOf(projectName)
  if (!mapping) return projectName
  if (mapping.action === 'match') return mapping.matchedName ?? projectName
  if (mapping.action === 'create') return `${mapping.importName} (new)`
  return 'No project'
}

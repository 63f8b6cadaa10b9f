// The entry preview: search and filter, and the project each row will get.
import type { ImportRows } from './import-rows'
import { mappingIndex } from './mapping'
import type { ImportMapping } from './types'

export const PREVIEW_PAGE_SIZE = 50

export type PreviewFilter = 'all' | 'valid' | 'errors'

/** The indices of the rows that match, in file order; a search reads every row it looks at. */
export function filterPreview(rows: ImportRows, search: string, filter: PreviewFilter): readonly number[] {
  const invalid = rows.overview.invalidRows
  let indices: readonly number[]
  if (filter === 'errors') indices = invalid
  else {
    const kept: number[] = []
    let next = 0
    for (let index = 0; index < rows.count; index++) {
      if (filter === 'valid' && invalid[next] === index) next++
      else kept.push(index)
    }
    indices = kept
  }
  const needle = search.trim().toLowerCase()
  if (!needle) return indices
  return indices.filter((index) => {
    const entry = rows.entry(index)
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

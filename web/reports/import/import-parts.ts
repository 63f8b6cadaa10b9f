// An import sent in parts, so that a 100,000-row file neither freezes the page while its request is
// built nor leaves it without a sign of progress: each part's entries are made from the file's rows only
// when it is sent, and the page draws between parts. Records the first parts create are matched by the
// later ones, so a name is created once.
import type { ImportRows } from './import-rows'
import { importRequestBody, nameKey } from './mapping'
import type { ImportEntry, ImportMapping, ImportResult } from './types'

/** Rows per request: enough to keep requests few (25 for 100,000 rows), few enough to send without a pause. */
export const IMPORT_PART_ROWS = 4000
/** Rows whose entries are made in one task: few enough to make between two frames. */
const BUILD_ROWS = 2000

export interface ImportProgress {
  /** Valid entries sent and stored so far. */
  sent: number
  /** Valid entries of the file. */
  total: number
}

/** A failure after some parts were stored: what they created stays, and is told. */
export class PartialImportError extends Error {
  constructor(
    /** The failure of the part that was refused. */
    readonly reason: unknown,
    readonly stored: ImportResult,
    readonly progress: ImportProgress,
  ) {
    super(`The first ${progress.sent} of ${progress.total} entries were imported.`)
  }
}

/** The mappings for the parts after one: a name that part created is matched to the record it made. */
export function matchCreated(mappings: readonly ImportMapping[], createdIds: Record<string, string> | undefined): ImportMapping[] {
  if (!createdIds) return [...mappings]
  const byKey = new Map(Object.entries(createdIds).map(([name, id]) => [nameKey(name), { id, name }]))
  return mappings.map((mapping) => {
    const made = mapping.action === 'create' ? byKey.get(nameKey(mapping.importName)) : undefined
    return made ? { importName: mapping.importName, action: 'match', matchedId: made.id, matchedName: made.name } : mapping
  })
}

/** Two parts' results as one. */
export function addResults(a: ImportResult, b: ImportResult): ImportResult {
  return {
    created: a.created + b.created,
    newProjects: [...a.newProjects, ...b.newProjects],
    newTags: [...a.newTags, ...b.newTags],
    linksCreated: a.linksCreated + b.linksCreated,
    linksPushed: a.linksPushed + b.linksPushed,
  }
}

const NOTHING: ImportResult = { created: 0, newProjects: [], newTags: [], linksCreated: 0, linksPushed: 0 }

/** Lets the page draw and answer input before the next part is built. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0))

/**
 * Sends the valid entries of `rows` part after part through `send`, telling `onProgress` after each;
 * answers the parts' results together. A failure after some parts were stored is a PartialImportError.
 */
export async function sendInParts(
  rows: ImportRows,
  projectMappings: readonly ImportMapping[],
  tagMappings: readonly ImportMapping[],
  send: (body: ReturnType<typeof importRequestBody>) => Promise<ImportResult>,
  onProgress: (progress: ImportProgress) => void = () => {},
): Promise<ImportResult> {
  const total = rows.overview.figures.validCount
  let projects = [...projectMappings]
  let tags = [...tagMappings]
  let stored = NOTHING
  let sent = 0
  onProgress({ sent, total })
  for (let from = 0; from < rows.count; from += IMPORT_PART_ROWS) {
    const entries: ImportEntry[] = []
    for (let chunk = from; chunk < Math.min(from + IMPORT_PART_ROWS, rows.count); chunk += BUILD_ROWS) {
      await nextTask()
      for (const entry of rows.entriesIn(chunk, Math.min(chunk + BUILD_ROWS, from + IMPORT_PART_ROWS))) if (entry.valid) entries.push(entry)
    }
    const body = importRequestBody(entries, projects, tags)
    if (body.entries.length === 0) continue
    let answer: ImportResult
    try {
      answer = await send(body)
    } catch (failure) {
      if (sent === 0) throw failure
      throw new PartialImportError(failure, stored, { sent, total })
    }
    stored = addResults(stored, answer)
    projects = matchCreated(projects, answer.createdProjectIds)
    tags = matchCreated(tags, answer.createdTagIds)
    sent += body.entries.length
    onProgress({ sent, total })
  }
  return stored
}

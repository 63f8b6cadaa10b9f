// An import sent in parts, so that a 100,000-row file neither freezes the page while its request is
// built nor leaves it without a sign of progress: each part's entries are made from the file's rows only
// when it is sent, and the page draws between parts. Records the first parts create are matched by the
// later ones, so a name is created once.
// Every part carries the import's key and its number. The service stores a part once and answers a
// repeat with what it stored then, so a part whose answer was lost is simply sent again, and an import
// stopped by a refused part resumes where it stopped: no entry is stored twice, and every count the
// page states is one the service answered.
import { answerLost } from '@/core/api'
import { nextTask } from '@/core/next-task'
import type { ImportRows } from './import-rows'
import { importRequestBody, nameKey } from './mapping'
import type { ImportEntry, ImportMapping, ImportResult } from './types'

/** Rows per request: enough to keep requests few (25 for 100,000 rows), few enough to send without a pause. */
export const IMPORT_PART_ROWS = 4000
/** Rows whose entries are made in one task: few enough to make between two frames. */
const BUILD_ROWS = 2000
/** How often a part whose answer is lost is sent before the import stops and offers to resume. */
export const SENDS_PER_PART = 3

export interface ImportProgress {
  /** Valid entries the service answered as stored so far. */
  stored: number
  /** Valid entries of the file. */
  total: number
}

/** One part's request: the import's key, the part's number (from 1, by its place in the file), its entries. */
export type ImportPartBody = ReturnType<typeof importRequestBody> & { importKey: string; part: number }

/** A failure after some parts were stored: what they created stays, and is told. */
export class PartialImportError extends Error {
  constructor(
    /** The failure of the part that was refused. */
    readonly reason: unknown,
    readonly stored: ImportResult,
    readonly progress: ImportProgress,
  ) {
    super(`The first ${progress.stored} of ${progress.total} entries were imported.`)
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

/** A key no other import of this user will have: 128 random bits. */
export function newImportKey(): string {
  return Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, '0')).join('')
}

/** One import of a file's valid entries, sent part after part; after a failure it resumes where it stopped. */
export class ImportRun {
  private projects: ImportMapping[]
  private tags: ImportMapping[]
  private stored = NOTHING
  /** The first row of the first part not answered yet. */
  private nextRow = 0
  /** Whether a part was sent whose answer never came: the service may have stored it. */
  private lost = false

  constructor(
    private readonly rows: ImportRows,
    projectMappings: readonly ImportMapping[],
    tagMappings: readonly ImportMapping[],
    private readonly send: (body: ImportPartBody) => Promise<ImportResult>,
    readonly key = newImportKey(),
  ) {
    this.projects = [...projectMappings]
    this.tags = [...tagMappings]
  }

  get finished(): boolean {
    return this.nextRow >= this.rows.count
  }

  /** Whether the service has surely stored nothing of this import, so that it may be made again otherwise. */
  get storedNothing(): boolean {
    return this.stored.created === 0 && !this.lost
  }

  /**
   * Sends the parts not answered yet, telling `onProgress` after each; answers the results of all parts
   * together. A failure after some parts were stored is a PartialImportError.
   */
  async continue(onProgress: (progress: ImportProgress) => void = () => {}): Promise<ImportResult> {
    const total = this.rows.overview.figures.validCount
    onProgress({ stored: this.stored.created, total })
    while (!this.finished) {
      const from = this.nextRow
      const to = Math.min(from + IMPORT_PART_ROWS, this.rows.count)
      const entries = await this.validEntries(from, to)
      if (entries.length > 0) {
        const body = { ...importRequestBody(entries, this.projects, this.tags), importKey: this.key, part: from / IMPORT_PART_ROWS + 1 }
        let answer: ImportResult
        try {
          answer = await this.sendPart(body)
        } catch (failure) {
          if (this.stored.created === 0) throw failure
          throw new PartialImportError(failure, this.stored, { stored: this.stored.created, total })
        }
        this.stored = addResults(this.stored, answer)
        this.projects = matchCreated(this.projects, answer.createdProjectIds)
        this.tags = matchCreated(this.tags, answer.createdTagIds)
        onProgress({ stored: this.stored.created, total })
      }
      this.nextRow = to
    }
    return this.stored
  }

  /** The valid entries of the rows from `from` up to `to`, made a few thousand a task. */
  private async validEntries(from: number, to: number): Promise<ImportEntry[]> {
    const entries: ImportEntry[] = []
    for (let chunk = from; chunk < to; chunk += BUILD_ROWS) {
      await nextTask()
      for (const entry of this.rows.entriesIn(chunk, Math.min(chunk + BUILD_ROWS, to))) if (entry.valid) entries.push(entry)
    }
    return entries
  }

  /** Sends a part, again while its answer is lost: the service answers a repeat with what it stored. */
  private async sendPart(body: ImportPartBody): Promise<ImportResult> {
    for (let sends = 1; ; sends++) {
      try {
        return await this.send(body)
      } catch (failure) {
        if (!answerLost(failure)) throw failure
        this.lost = true
        if (sends === SENDS_PER_PART) throw failure
      }
    }
  }
}

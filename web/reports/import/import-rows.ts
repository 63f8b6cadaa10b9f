// The rows of a read import file. Holding an entry object (with its lists) for each of a 100,000-row
// file's rows cost the page more in garbage collection than reading them: each row is read once for what
// the mapping step shows, and its entry is made again when it is shown, searched or imported.
import { FiguresTally, type ImportFigures } from './figures'
import { DistinctNames } from './mapping'
import type { ImportEntry } from './types'

/** A row as read: its entry, and its start and end instants (ms) when readable. */
export interface ReadRow {
  entry: ImportEntry
  start: number | null
  end: number | null
}

/** What the mapping step shows of all rows, valid or not. */
export interface ImportOverview {
  figures: ImportFigures
  /** The file's project and tag names, one per spelling group, in the order first met. */
  projectNames: string[]
  tagNames: string[]
  /** The instance ids the rows' links name, once each, in the order first met. */
  instanceIds: string[]
  /** The rows with errors, in file order. */
  invalidRows: number[]
}

export class ImportRows {
  private readonly made = new Map<number, ImportEntry>()

  constructor(
    readonly count: number,
    readonly overview: ImportOverview,
    private readonly read: (index: number) => ImportEntry,
  ) {}

  /** The entry of the row at `index` (from 0), made at the first ask. */
  entry(index: number): ImportEntry {
    let entry = this.made.get(index)
    if (!entry) {
      entry = this.read(index)
      this.made.set(index, entry)
    }
    return entry
  }

  /** Every row's entry, in file order; those not made yet are made for this call only. */
  entries(): ImportEntry[] {
    return this.entriesIn(0, this.count)
  }

  /** The entries of the rows from `from` up to (not with) `to`, made for this call only where not made yet. */
  entriesIn(from: number, to: number): ImportEntry[] {
    const end = Math.min(to, this.count)
    const entries: ImportEntry[] = []
    for (let index = from; index < end; index++) entries.push(this.made.get(index) ?? this.read(index))
    return entries
  }
}

/** The one reading pass: takes each row's entry in file order, keeping only the overview. */
export class ImportRowsPass {
  private count = 0
  private readonly figures = new FiguresTally()
  private readonly projectNames = new DistinctNames()
  private readonly tagNames = new DistinctNames()
  private readonly instanceIds = new Set<string>()
  private readonly invalidRows: number[] = []

  add({ entry, start, end }: ReadRow): void {
    if (!entry.valid) this.invalidRows.push(this.count)
    this.count++
    this.figures.add(entry, start, end)
    if (entry.projectName) this.projectNames.add(entry.projectName)
    for (const name of entry.tagNames) this.tagNames.add(name)
    for (const link of entry.links) this.instanceIds.add(link.instanceId)
  }

  /** The rows taken; `read` makes the entry of a row again by its index. */
  finish(read: (index: number) => ImportEntry): ImportRows {
    return new ImportRows(
      this.count,
      {
        figures: this.figures.figures(),
        projectNames: this.projectNames.names,
        tagNames: this.tagNames.names,
        instanceIds: [...this.instanceIds],
        invalidRows: this.invalidRows,
      },
      read,
    )
  }
}

/** A file without rows, before one is read. */
export const NO_ROWS = new ImportRowsPass().finish((index) => {
  throw new RangeError(`No row ${index}`)
})

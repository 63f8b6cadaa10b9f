// A whole list read through offset pages while another device may change it. The service sorts the list
// anew for every request, so an entry added, deleted or moved among the places already read shifts the
// rest: read on, one entry would be skipped or met twice. Each page after the first therefore starts
// with the last entry of the page before; a page that does not, a changed `total`, fewer distinct
// entries than the total (one met twice), or a first page that reads otherwise once the last is read
// means the list changed, and the read starts over. After a few tries it fails instead: a caller shows
// that the figure could not be read, never a short one.
//
// What it cannot see: changes between two page reads among the entries already read, outside the first
// page, that together keep the total, the boundary entry and the count of distinct entries met, such as
// an entry moved into the pages read while another there is deleted and a third is added after them; or
// changes undone before the read ends. Then an entry is missed or one since deleted is counted. Every
// other change is seen, and the list read again.

export interface ListPage<T> {
  entries: T[]
  total: number
}

/** Reads of the whole list before it fails. */
export const WHOLE_LIST_TRIES = 3

export class ListChangedError extends Error {
  constructor() {
    super(`The list changed during each of ${WHOLE_LIST_TRIES} reads`)
    this.name = 'ListChangedError'
  }
}

const CHANGED = Symbol('changed')

/**
 * Folds every entry of the list into a value: `start` makes a fresh one for each read, `add` takes each
 * page's new entries into it as they arrive. `readPage` answers `pageSize` entries from `offset` on.
 */
export async function readWholeList<T extends { id: string }, A>(
  readPage: (offset: number) => Promise<ListPage<T> | null | undefined>,
  pageSize: number,
  start: () => A,
  add: (into: A, entries: T[]) => void,
): Promise<A> {
  if (!Number.isInteger(pageSize) || pageSize < 2) throw new Error('readWholeList needs pages of at least 2 entries')
  for (let tries = 0; tries < WHOLE_LIST_TRIES; tries++) {
    const read = await readOnce(readPage, pageSize, start(), add)
    if (read !== CHANGED) return read
  }
  throw new ListChangedError()
}

async function readOnce<T extends { id: string }, A>(
  readPage: (offset: number) => Promise<ListPage<T> | null | undefined>,
  pageSize: number,
  into: A,
  add: (into: A, entries: T[]) => void,
): Promise<A | typeof CHANGED> {
  const seen = new Set<string>()
  let total: number | undefined
  let first: string[] = []
  let last: string | undefined
  let offset = 0
  for (; ; offset += pageSize - 1) {
    const page = await readPage(offset)
    const entries = page?.entries ?? []
    const pageTotal = page?.total ?? 0
    total ??= pageTotal
    if (pageTotal !== total) return CHANGED
    if (offset > 0 && entries[0]?.id !== last) return CHANGED
    if (offset === 0) first = idsOf(entries)
    const fresh = offset > 0 ? entries.slice(1) : entries
    for (const entry of fresh) seen.add(entry.id)
    add(into, fresh)
    if (entries.length < pageSize || offset + pageSize >= total) break
    last = entries[entries.length - 1]!.id
  }
  if (seen.size !== total) return CHANGED
  // One page is read at one moment; over several, the first is read again against changes among those read.
  if (offset === 0) return into
  const again = await readPage(0)
  return again != null && again.total === total && sameIds(idsOf(again.entries), first) ? into : CHANGED
}

const idsOf = (entries: ReadonlyArray<{ id: string }>) => entries.map((entry) => entry.id)
const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i])

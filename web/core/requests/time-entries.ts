// Every request about time entries, the one place their paths are written. A write names the workspace of
// the entry it changes (or of the page that creates one); a read names one, or goes to the active workspace.
import { apiFetch, apiFetchThrough, LONG_OPERATION_TIME_LIMIT_MS, type DataWorkspace, type PlainFetchOptions, type ReadOptions } from '../api'
import type { TimeEntryLink } from '../entry-link'
import type { DayTotal, Id, RunningTimer, TimeEntry, TimeEntryCreateRequest, TimeEntryPage, TimeEntryUpdateRequest, TimerStartRequest } from '../time-entry-types'
import { readWholeList, type ListPage } from './whole-list'

type Query = NonNullable<ReadOptions['query']>
type ReadWorkspace = string | null | undefined

const BASE = '/api/time-entries'
const entryPath = (id: Id) => `${BASE}/${encodeURIComponent(id)}`
const linkPath = (entryId: Id, instanceId: string) => `${entryPath(entryId)}/links/${encodeURIComponent(instanceId)}`

/** The path of the entry event stream, relative to the service's base. */
export const TIME_ENTRY_STREAM_PATH = `${BASE}/stream`

export function fetchTimeEntries(query: Query, workspaceId?: ReadWorkspace): Promise<TimeEntryPage> {
  return apiFetch<TimeEntryPage>(BASE, { query, workspaceId })
}

/** The same read, sent by `sendElsewhere` (a worker that reads the answer off the page's thread) with apiFetch's rules. */
export function fetchTimeEntriesThrough<T>(query: Query, workspaceId: ReadWorkspace, sendElsewhere: (path: string, fetchOptions: PlainFetchOptions) => Promise<T>): Promise<T> {
  return apiFetchThrough(BASE, { query, workspaceId }, (fetchOptions) => sendElsewhere(BASE, fetchOptions))
}

/**
 * Every entry a query matches folded into one value, read page after page, since one answer holds at most
 * `query.limit` entries (the service caps it too): `add` takes each page's entries as they arrive, so a
 * long history is summed without holding it all. A list that changes while it is read is read again, and
 * one that keeps changing fails: the value counts every entry once, but for the changes readWholeList says it
 * cannot see.
 */
export function readEveryTimeEntry<A>(query: Query, workspaceId: ReadWorkspace, start: () => A, add: (into: A, entries: TimeEntry[]) => void): Promise<A> {
  return readEveryPage(query, workspaceId, fetchTimeEntries, start, add)
}

/** As readEveryTimeEntry, each page asked for by `readPage` with the paged query (say, one that parses it elsewhere). */
export function readEveryPage<E extends { id: string }, A>(
  query: Query,
  workspaceId: ReadWorkspace,
  readPage: (query: Query, workspaceId: ReadWorkspace) => Promise<ListPage<E>>,
  start: () => A,
  add: (into: A, entries: E[]) => void,
): Promise<A> {
  const pageSize = Number(query.limit)
  return readWholeList((offset) => readPage(withOffset(query, offset), workspaceId), pageSize, start, add)
}

/** Every entry a query matches, over as many pages as it takes (see readEveryTimeEntry). */
export function fetchEveryTimeEntry(query: Query, workspaceId?: ReadWorkspace): Promise<TimeEntry[]> {
  return readEveryTimeEntry(query, workspaceId, (): TimeEntry[] => [], (all, entries) => {
    for (const entry of entries) all.push(entry)
  })
}

/** The query with `offset` right after `limit` (none for the first page), keeping every other key's place. */
function withOffset(query: Query, offset: number): Query {
  if (offset === 0) return query
  const paged: Query = {}
  for (const [key, value] of Object.entries(query)) {
    paged[key] = value
    if (key === 'limit') paged.offset = String(offset)
  }
  return paged
}

export function fetchDailyTotals(query: Query, workspaceId?: ReadWorkspace): Promise<{ dailyTotals: DayTotal[] }> {
  return apiFetch<{ dailyTotals: DayTotal[] }>(`${BASE}/daily-totals`, { query, workspaceId })
}

export function fetchRunningTimer(): Promise<RunningTimer> {
  return apiFetch<RunningTimer>(`${BASE}/current`)
}

/** Earlier descriptions matching `text`, in `workspaceId` (the active workspace when none is named). */
export function fetchTimerSuggestions<T>(text?: string, workspaceId?: string): Promise<T> {
  return apiFetch<T>(`${BASE}/suggestions`, { query: text ? { q: text } : undefined, workspaceId })
}

export function createTimeEntry(workspaceId: DataWorkspace, request: TimeEntryCreateRequest): Promise<TimeEntry> {
  return apiFetch<TimeEntry>(BASE, { method: 'POST', body: { ...request }, workspaceId })
}

export function updateTimeEntry(workspaceId: DataWorkspace, id: Id, request: TimeEntryUpdateRequest | object): Promise<TimeEntry> {
  return apiFetch<TimeEntry>(entryPath(id), { method: 'PUT', body: { ...request }, workspaceId })
}

/** Deletes an entry; `running` deletes it only while it is still the running one (the service answers 409 otherwise). */
export function deleteTimeEntry(workspaceId: DataWorkspace, id: Id, options: { running?: boolean } = {}): Promise<void> {
  return apiFetch<void>(entryPath(id), { method: 'DELETE', workspaceId, ...(options.running ? { query: { running: true } } : {}) })
}

export function startTimer(workspaceId: DataWorkspace, request: TimerStartRequest): Promise<TimeEntry> {
  return apiFetch<TimeEntry>(`${BASE}/start`, { method: 'POST', body: { ...request }, workspaceId })
}

/** Stops the running entry `id` names; the service answers 409 when another entry runs, or none. */
export function stopTimer(workspaceId: DataWorkspace, id: Id): Promise<TimeEntry> {
  return apiFetch<TimeEntry>(`${BASE}/stop`, { method: 'POST', workspaceId, query: { id } })
}

export function importTimeEntries<T>(workspaceId: DataWorkspace, body: object): Promise<T> {
  return apiFetch<T>(`${BASE}/import`, { method: 'POST', body, workspaceId, timeLimitMs: LONG_OPERATION_TIME_LIMIT_MS })
}

export function linkTimeEntry(workspaceId: DataWorkspace, entryId: Id, instanceId: string, body: object): Promise<unknown> {
  return apiFetch(linkPath(entryId, instanceId), { method: 'PUT', body: { ...body }, workspaceId })
}

export function unlinkTimeEntry(workspaceId: DataWorkspace, entryId: Id, instanceId: string): Promise<void> {
  return apiFetch<void>(linkPath(entryId, instanceId), { method: 'DELETE', workspaceId })
}

export function retryLinkPush<T = { ok: boolean; link?: TimeEntryLink }>(workspaceId: DataWorkspace, entryId: Id, instanceId: string): Promise<T> {
  return apiFetch<T>(`${linkPath(entryId, instanceId)}/retry`, { method: 'POST', workspaceId })
}

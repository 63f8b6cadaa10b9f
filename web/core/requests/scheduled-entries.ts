// Every request about planned entries (the calendar's planned blocks), the one place their paths are
// written. A write names the workspace its data came from, so that it never lands in one chosen meanwhile.
import { apiFetch, type DataWorkspace, type ReadOptions } from '../api'
import type { ScheduledEntry, ScheduledEntryRequest } from '../scheduled-entry-types'

const BASE = '/api/scheduled-entries'
const path = (id: string) => `${BASE}/${encodeURIComponent(id)}`

export function fetchScheduledEntries(query: NonNullable<ReadOptions['query']>, workspaceId: string | null): Promise<{ entries: ScheduledEntry[] }> {
  return apiFetch<{ entries: ScheduledEntry[] }>(BASE, { query, workspaceId })
}

/** `workspaceId`: the workspace of the grid on screen. */
export function createScheduledEntry(workspaceId: DataWorkspace, body: ScheduledEntryRequest): Promise<ScheduledEntry> {
  return apiFetch<ScheduledEntry>(BASE, { method: 'POST', body: { ...body }, workspaceId })
}

/** For the block's line only (web/core/lines). */
export function updateScheduledEntry(workspaceId: DataWorkspace, id: string, body: Partial<ScheduledEntryRequest>): Promise<ScheduledEntry> {
  return apiFetch<ScheduledEntry>(path(id), { method: 'PUT', body: { ...body }, workspaceId })
}

/** For the block's line only (web/core/lines). */
export function deleteScheduledEntry(workspaceId: DataWorkspace, id: string): Promise<void> {
  return apiFetch<void>(path(id), { method: 'DELETE', workspaceId })
}

// Every request about planned entries (the calendar's planned blocks), the one place their paths are
// written. A write names the workspace its data came from, so that it never lands in one chosen meanwhile.
import { apiFetch, type DataWorkspace, type ReadOptions } from '../api'
import type { ScheduledEntry, ScheduledEntryRequest } from '../scheduled-entry-types'

const BASE = '/api/scheduled-entries'
const path = (id: string) => `${BASE}/${encodeURIComponent(id)}`

export function fetchScheduledEntries(query: NonNullable<ReadOptions['query']>, workspaceId: string | null): Promise<{ entries: ScheduledEntry[] }> {
  return apiFetch<{ entries: ScheduledEntry[] }>(BASE, { query, workspaceId })
}

/** `workspaceId`: the workspace of the grid or block on screen. */
export function useScheduledEntries(workspaceId: () => DataWorkspace) {
  return {
    create: (body: ScheduledEntryRequest) => apiFetch<ScheduledEntry>(BASE, { method: 'POST', body: { ...body }, workspaceId: workspaceId() }),
    update: (id: string, body: ScheduledEntryRequest | object) =>
      apiFetch<ScheduledEntry>(path(id), { method: 'PUT', body: { ...body }, workspaceId: workspaceId() }),
    remove: (id: string) => apiFetch<void>(path(id), { method: 'DELETE', workspaceId: workspaceId() }),
  }
}

// Writes on planned entries; the time grids read them with their tracked entries. A grid names the
// workspace its data came from, so that a write never lands in a workspace chosen meanwhile.
import { apiFetch } from '@/core/api'
import type { ScheduledEntry, ScheduledEntryRequest } from './calendar-types'

const path = (id: string) => `/api/scheduled-entries/${encodeURIComponent(id)}`

/** `workspaceId` undefined: the active workspace. */
export function useScheduledEntries(workspaceId?: () => string | null | undefined) {
  const target = () => ({ workspaceId: workspaceId?.() })
  return {
    create: (body: ScheduledEntryRequest) => apiFetch<ScheduledEntry>('/api/scheduled-entries', { method: 'POST', body: { ...body }, ...target() }),
    update: (id: string, body: ScheduledEntryRequest) => apiFetch<ScheduledEntry>(path(id), { method: 'PUT', body: { ...body }, ...target() }),
    remove: (id: string) => apiFetch<void>(path(id), { method: 'DELETE', ...target() }),
  }
}

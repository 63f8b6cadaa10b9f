// Writes on planned entries; the time grids read them with their tracked entries.
import { apiFetch } from '@/core/api'
import type { ScheduledEntry, ScheduledEntryRequest } from './calendar-types'

const path = (id: string) => `/api/scheduled-entries/${encodeURIComponent(id)}`

export function useScheduledEntries() {
  return {
    create: (body: ScheduledEntryRequest) => apiFetch<ScheduledEntry>('/api/scheduled-entries', { method: 'POST', body: { ...body } }),
    update: (id: string, body: ScheduledEntryRequest) => apiFetch<ScheduledEntry>(path(id), { method: 'PUT', body: { ...body } }),
    remove: (id: string) => apiFetch<void>(path(id), { method: 'DELETE' }),
  }
}

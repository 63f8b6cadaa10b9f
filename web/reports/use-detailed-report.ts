// The detailed report of the chosen range and member, and the writes of the editable entry list, each of
// which reloads it silently. Only the answer to the newest load is applied.
import { ref, shallowRef } from 'vue'
import { apiFetch } from '../core/api'
import { beginRequest } from '../core/latest-request'
import type { Id, TimeEntry, TimeEntryCreateRequest, TimeEntryUpdateRequest } from '../timer/types'
import { emptyReport, normalizeReport } from './effective-report'
import { reportBounds } from './report-range'
import type { DetailedReport } from './types'

export interface ReportQuery {
  dateFrom: string
  dateTo: string
  memberId?: string | null
}

/** Loads the entries of a range; a failed load answers undefined. */
export async function fetchDetailedReport(query: ReportQuery): Promise<DetailedReport | undefined> {
  const { from, to } = reportBounds(query.dateFrom, query.dateTo)
  try {
    const answer = await apiFetch<Partial<DetailedReport>>('/api/reports/detailed', {
      query: { from, to, ...(query.memberId ? { memberId: query.memberId } : {}) },
    })
    return normalizeReport(answer)
  } catch {
    return undefined
  }
}

export function useDetailedReport(query: () => ReportQuery) {
  const report = shallowRef<DetailedReport>(emptyReport())
  const loading = ref(true)

  async function load(options: { silent?: boolean } = {}): Promise<void> {
    const isNewest = beginRequest('reports-detailed')
    if (!options.silent) loading.value = true
    const answer = await fetchDetailedReport(query())
    if (!isNewest()) return
    // A failed load keeps the previous report.
    if (answer) report.value = answer
    loading.value = false
  }

  const reload = () => load({ silent: true })
  const writes = {
    async create(request: TimeEntryCreateRequest): Promise<TimeEntry> {
      const created = await apiFetch<TimeEntry>('/api/time-entries', { method: 'POST', body: { ...request } })
      void reload()
      return created
    },
    async update(id: Id, request: TimeEntryUpdateRequest): Promise<TimeEntry> {
      const updated = await apiFetch<TimeEntry>(`/api/time-entries/${id}`, { method: 'PUT', body: { ...request } })
      void reload()
      return updated
    },
    async remove(id: Id): Promise<void> {
      await apiFetch(`/api/time-entries/${id}`, { method: 'DELETE' })
      void reload()
    },
  }

  return { report, loading, load, writes }
}

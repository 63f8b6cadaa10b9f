// Every request about reports, the one place their paths are written: the detailed report, the calendar's
// month and the PDF the service renders. Each is read for the workspace the caller names; the records are
// those of the pages that show them, which give their type.
import { apiFetch, LONG_OPERATION_TIME_LIMIT_MS, type DataWorkspace, type ReadOptions } from '../api'

type Query = NonNullable<ReadOptions['query']>

const BASE = '/api/reports'

export function fetchDetailedReport<T>(query: Query, workspaceId: string | null): Promise<T> {
  return apiFetch<T>(`${BASE}/detailed`, { query, workspaceId })
}

export function fetchCalendarMonth<T>(query: Query, workspaceId: string | null): Promise<T> {
  return apiFetch<T>(`${BASE}/calendar`, { query, workspaceId })
}

/** Renders the chosen entries to a PDF, in the workspace whose entries are on screen. */
export function exportReportPdf(workspaceId: DataWorkspace, body: { entryIds: string[]; from: string; to: string }): Promise<Blob> {
  return apiFetch<Blob>(`${BASE}/export-pdf`, {
    method: 'POST',
    body,
    responseType: 'blob',
    workspaceId,
    timeLimitMs: LONG_OPERATION_TIME_LIMIT_MS,
  })
}

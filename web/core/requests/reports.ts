// Every request about reports, the one place their paths are written: the detailed report, the calendar's
// month and the PDF the service renders. Each is read for the workspace the caller names; the records are
// those of the pages that show them, which give their type.
import { apiFetch, LONG_OPERATION_TIME_LIMIT_MS, type DataWorkspace, type ReadOptions } from '../api'

type Query = NonNullable<ReadOptions['query']>

const BASE = '/api/reports'

/**
 * The detailed report. `read` is apiFetch, or a reader that follows apiFetch's rules off the page's thread
 * (a year's report is tens of megabytes to parse).
 */
export function fetchDetailedReport<T>(query: Query, workspaceId: string | null, read: (path: string, options: ReadOptions) => Promise<T> = apiFetch): Promise<T> {
  return read(`${BASE}/detailed`, { query, workspaceId })
}

export function fetchCalendarMonth<T>(query: Query, workspaceId: string | null): Promise<T> {
  return apiFetch<T>(`${BASE}/calendar`, { query, workspaceId })
}

/** The most entries the service renders into one PDF; it refuses a longer list. */
export const PDF_ENTRY_LIMIT = 10_000

/** A PDF of more entries than the service renders, refused before anything is sent. */
export class PdfLimitError extends Error {
  constructor(readonly entryCount: number) {
    super(`A PDF holds at most ${PDF_ENTRY_LIMIT} entries, not ${entryCount}`)
    this.name = 'PdfLimitError'
  }
}

/** Renders the chosen entries to a PDF, in the workspace whose entries are on screen. */
export function exportReportPdf(workspaceId: DataWorkspace, body: { entryIds: string[]; from: string; to: string }): Promise<Blob> {
  if (body.entryIds.length > PDF_ENTRY_LIMIT) return Promise.reject(new PdfLimitError(body.entryIds.length))
  return apiFetch<Blob>(`${BASE}/export-pdf`, {
    method: 'POST',
    body,
    responseType: 'blob',
    workspaceId,
    timeLimitMs: LONG_OPERATION_TIME_LIMIT_MS,
  })
}

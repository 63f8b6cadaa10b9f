// Every request about bug reports: sending one, which belongs to the account, and the administrators' list.
import { apiFetch } from '../api'
import type { BugReport, BugReportRequest } from '../bug-report-types'

export function submitBugReport(body: BugReportRequest): Promise<unknown> {
  return apiFetch('/api/bug-reports', { method: 'POST', account: true, body: { ...body } })
}

export async function fetchBugReports(): Promise<BugReport[]> {
  return (await apiFetch<BugReport[]>('/api/admin/bug-reports')) ?? []
}

// Every request for figures the service counts: the catalogue lists' statistics, the dashboard's summary
// and the team overview. Each is read for a workspace the caller names. The summary and the overview are
// records of the pages that show them, which give their type.
import { apiFetch } from '../api'
import type { ProjectStats, TagStats } from '../workspace-types'
import { workspacePath } from './workspaces'

export async function fetchProjectStats(workspaceId: string | null): Promise<ProjectStats> {
  return (await apiFetch<ProjectStats>('/api/projects/stats', { workspaceId })) ?? {}
}

export async function fetchTagStats(workspaceId: string | null): Promise<TagStats> {
  return (await apiFetch<TagStats>('/api/tags/stats', { workspaceId })) ?? {}
}

/** The summary of the user's time, or of one chosen member's. */
export function fetchDashboardSummary<T>(workspaceId: string | null, memberId: string | null): Promise<T> {
  return apiFetch<T>('/api/reports/summary', { query: memberId ? { memberId } : {}, workspaceId })
}

export function fetchTeamDashboard<T>(workspaceId: string): Promise<T> {
  return apiFetch<T>(`${workspacePath(workspaceId)}/dashboard`, { workspaceId })
}

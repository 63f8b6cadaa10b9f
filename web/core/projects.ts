// The active workspace's projects, with their own and their per-tag rate histories.
import { apiFetch } from './api'
import { useNamedList } from './named-list-store'
import type { Project, ProjectRequest, Rate, RateRequest, TagRate } from './workspace-types'

export function useProjects() {
  const { items, itemPath, ...operations } = useNamedList<Project, ProjectRequest>('projects', '/api/projects')

  return {
    projects: items,
    ...operations,
    fetchProjectRate: (id: string) => apiFetch<Rate[]>(`${itemPath(id)}/rate`),
    setProjectRate: (id: string, body: RateRequest) => apiFetch<Rate>(`${itemPath(id)}/rate`, { method: 'POST', body: { ...body } }),
    deleteProjectRate: (id: string, rateId: string) =>
      apiFetch<void>(`${itemPath(id)}/rate/${encodeURIComponent(rateId)}`, { method: 'DELETE' }),
    fetchRates: (id: string) => apiFetch<TagRate[]>(`${itemPath(id)}/rates`),
    setRate: (id: string, body: RateRequest) => apiFetch<TagRate>(`${itemPath(id)}/rates`, { method: 'POST', body: { ...body } }),
    deleteTagRate: (id: string, rateId: string) =>
      apiFetch<void>(`${itemPath(id)}/rates/${encodeURIComponent(rateId)}`, { method: 'DELETE' }),
  }
}

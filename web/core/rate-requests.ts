// The rate requests of a project or a client: its own history under ".../rate", its per-tag histories under
// ".../rates". Each takes the workspace of the record on screen; without one, the active workspace.
import { apiFetch } from './api'
import type { Rate, RateRequest, TagRate } from './workspace-types'

type Workspace = string | null | undefined

export function rateRequests(itemPath: (id: string) => string) {
  return {
    fetchOwn: (id: string, workspaceId?: Workspace) => apiFetch<Rate[]>(`${itemPath(id)}/rate`, { workspaceId }),
    addOwn: (id: string, body: RateRequest, workspaceId?: Workspace) =>
      apiFetch<Rate>(`${itemPath(id)}/rate`, { method: 'POST', body: { ...body }, workspaceId }),
    deleteOwn: (id: string, rateId: string, workspaceId?: Workspace) =>
      apiFetch<void>(`${itemPath(id)}/rate/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId }),
    fetchTags: (id: string, workspaceId?: Workspace) => apiFetch<TagRate[]>(`${itemPath(id)}/rates`, { workspaceId }),
    addTag: (id: string, body: RateRequest, workspaceId?: Workspace) =>
      apiFetch<TagRate>(`${itemPath(id)}/rates`, { method: 'POST', body: { ...body }, workspaceId }),
    deleteTag: (id: string, rateId: string, workspaceId?: Workspace) =>
      apiFetch<void>(`${itemPath(id)}/rates/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId }),
  }
}

export type RateRequests = ReturnType<typeof rateRequests>

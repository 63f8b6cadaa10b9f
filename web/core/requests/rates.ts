// The rate requests of a project or a client: its own history under ".../rate", its per-tag histories under
// ".../rates". Each takes the workspace of the record on screen; a read without one goes to the active workspace.
import { apiFetch } from '../api'
import type { Rate, RateRequest, TagRate } from '../workspace-types'

type ReadWorkspace = string | null | undefined

export function rateRequests(itemPath: (id: string) => string) {
  return {
    fetchOwn: (id: string, workspaceId?: ReadWorkspace) => apiFetch<Rate[]>(`${itemPath(id)}/rate`, { workspaceId }),
    fetchTags: (id: string, workspaceId?: ReadWorkspace) => apiFetch<TagRate[]>(`${itemPath(id)}/rates`, { workspaceId }),
  }
}

/** The changes of a record's rate histories: for its line only (web/core/lines), which orders them. */
export function rateWrites(itemPath: (id: string) => string) {
  return {
    addOwn: (id: string, body: RateRequest, workspaceId: string | null) =>
      apiFetch<Rate>(`${itemPath(id)}/rate`, { method: 'POST', body: { ...body }, workspaceId }),
    deleteOwn: (id: string, rateId: string, workspaceId: string | null) =>
      apiFetch<void>(`${itemPath(id)}/rate/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId }),
    addTag: (id: string, body: RateRequest, workspaceId: string | null) =>
      apiFetch<TagRate>(`${itemPath(id)}/rates`, { method: 'POST', body: { ...body }, workspaceId }),
    deleteTag: (id: string, rateId: string, workspaceId: string | null) =>
      apiFetch<void>(`${itemPath(id)}/rates/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId }),
  }
}

export type RateWrites = ReturnType<typeof rateWrites>

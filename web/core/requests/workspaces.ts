// Every request about workspaces themselves and their own rates: the one place their paths are written.
// A change of a workspace names that workspace; a new one belongs to the account.
import { apiFetch, type DataWorkspace } from '../api'
import type { Rate, RateRequest, Workspace, WorkspaceChanges, WorkspaceRequest } from '../workspace-types'

const BASE = '/api/workspaces'

/** The path of a workspace; "" while none is named, which a write refuses before it is sent. */
export const workspacePath = (workspaceId: DataWorkspace) => `${BASE}/${encodeURIComponent(workspaceId ?? '')}`
const ratesPath = (workspaceId: DataWorkspace) => `${workspacePath(workspaceId)}/rates`

export async function fetchWorkspaceList(): Promise<Workspace[]> {
  return (await apiFetch<Workspace[]>(BASE)) ?? []
}

export function createWorkspace(body: WorkspaceRequest): Promise<Workspace> {
  return apiFetch<Workspace>(BASE, { method: 'POST', account: true, body: { ...body } })
}

export function updateWorkspace(workspaceId: DataWorkspace, body: WorkspaceChanges): Promise<Workspace> {
  return apiFetch<Workspace>(workspacePath(workspaceId), { method: 'PUT', body: { ...body }, workspaceId })
}

export function deleteWorkspace(workspaceId: DataWorkspace): Promise<void> {
  return apiFetch<void>(workspacePath(workspaceId), { method: 'DELETE', workspaceId })
}

export function fetchWorkspaceRates(workspaceId: string): Promise<Rate[]> {
  return apiFetch<Rate[]>(ratesPath(workspaceId), { workspaceId })
}

export function addWorkspaceRate(workspaceId: DataWorkspace, body: RateRequest): Promise<Rate> {
  return apiFetch<Rate>(ratesPath(workspaceId), { method: 'POST', body: { ...body }, workspaceId })
}

export function deleteWorkspaceRate(workspaceId: DataWorkspace, rateId: string): Promise<void> {
  return apiFetch<void>(`${ratesPath(workspaceId)}/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId })
}

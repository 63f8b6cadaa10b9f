// Every request about invitations: a workspace's pending ones, which change in the workspace on screen, and
// one seen through its link, which the account answers.
import { apiFetch, type DataWorkspace } from '../api'
import type { AcceptedInvitation, Invitation, InvitationPreview, InvitationRequest } from '../workspace-types'
import { workspacePath } from './workspaces'

const BASE = '/api/invitations'
const pendingPath = (workspaceId: DataWorkspace) => `${workspacePath(workspaceId)}/invitations`

export async function fetchInvitations(workspaceId: string): Promise<Invitation[]> {
  return (await apiFetch<Invitation[]>(pendingPath(workspaceId), { workspaceId })) ?? []
}

export function sendInvitation(workspaceId: DataWorkspace, body: InvitationRequest): Promise<unknown> {
  return apiFetch(pendingPath(workspaceId), { method: 'POST', body: { ...body }, workspaceId })
}

export function cancelInvitation(workspaceId: DataWorkspace, invitationId: string): Promise<unknown> {
  return apiFetch(`${pendingPath(workspaceId)}/${encodeURIComponent(invitationId)}`, { method: 'DELETE', workspaceId })
}

export function fetchInvitationPreview(token: string): Promise<InvitationPreview> {
  return apiFetch<InvitationPreview>(`${BASE}/${encodeURIComponent(token)}`)
}

export function acceptInvitation(token: string): Promise<AcceptedInvitation> {
  return apiFetch<AcceptedInvitation>(`${BASE}/accept`, { method: 'POST', account: true, body: { token } })
}

export function declineInvitation(token: string): Promise<unknown> {
  return apiFetch(`${BASE}/decline`, { method: 'POST', account: true, body: { token } })
}

// The pending invitations of the active workspace: listing, sending and cancelling.
import { apiFetch } from '@/core/api'
import type { Invitation, InvitationRequest } from './types'
import { useWorkspaceList } from './use-workspace-list'

export function useWorkspaceInvitations() {
  const list = useWorkspaceList<Invitation>('workspace-invitations', (id) => `/api/workspaces/${encodeURIComponent(id)}/invitations`, 'Failed to load invitations')

  return {
    invitations: list.data,
    loading: list.loading,
    error: list.error,
    sendInvitation: (body: InvitationRequest) => list.change((path, workspaceId) => apiFetch(path, { method: 'POST', body: { ...body }, workspaceId })),
    cancelInvitation: (invitationId: string) =>
      list.change((path, workspaceId) => apiFetch(`${path}/${encodeURIComponent(invitationId)}`, { method: 'DELETE', workspaceId })),
  }
}

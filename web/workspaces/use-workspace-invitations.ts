// The pending invitations of a workspace: listing, sending and cancelling.
import { apiFetch } from '@/core/api'
import type { Invitation, InvitationRequest } from './types'
import { useNewestList } from './use-newest-list'

export function useWorkspaceInvitations() {
  const { items: invitations, loading, load } = useNewestList<Invitation>('workspace-invitations')
  const invitationsPath = (workspaceId: string) => `/api/workspaces/${workspaceId}/invitations`

  return {
    invitations,
    loading,
    fetchInvitations: (workspaceId: string) => load(invitationsPath(workspaceId)),
    sendInvitation: (workspaceId: string, body: InvitationRequest) => apiFetch(invitationsPath(workspaceId), { method: 'POST', body: { ...body } }),
    cancelInvitation: (workspaceId: string, invitationId: string) =>
      apiFetch(`${invitationsPath(workspaceId)}/${invitationId}`, { method: 'DELETE' }),
  }
}

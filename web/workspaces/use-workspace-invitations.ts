// The pending invitations of the active workspace: listing, sending and cancelling.
import { cancelInvitationInLine } from '@/core/lines/invitations'
import { fetchInvitations, sendInvitation } from '@/core/requests/invitations'
import type { Invitation, InvitationRequest } from '@/core/workspace-types'
import { useWorkspaceList } from './use-workspace-list'

export function useWorkspaceInvitations() {
  const list = useWorkspaceList<Invitation>('workspace-invitations', fetchInvitations, 'Failed to load invitations')

  return {
    invitations: list.data,
    loading: list.loading,
    error: list.error,
    sendInvitation: (body: InvitationRequest) => list.change((workspaceId) => sendInvitation(workspaceId, body)),
    cancelInvitation: (invitationId: string) => list.change((workspaceId) => cancelInvitationInLine(workspaceId, invitationId)),
  }
}

// Cancelling a pending invitation, through the invitation's line.
import { cancelInvitation } from '../requests/invitations'
import { recordKey, writeInLine } from '../save-line'

export const cancelInvitationInLine = (workspaceId: string, invitationId: string) =>
  writeInLine(recordKey('invitation', workspaceId, invitationId), () => cancelInvitation(workspaceId, invitationId))

// The owner's changes of a workspace's members, one line per member: a role change and a removal land in
// the order they were made.
import { changeMemberRole, removeMember } from '../requests/members'
import { recordKey, writeInLine } from '../save-line'
import type { WorkspaceRole } from '../workspace-types'

const memberLine = (workspaceId: string, userId: string) => recordKey('member', workspaceId, userId)

export const changeMemberRoleInLine = (workspaceId: string, userId: string, role: WorkspaceRole) =>
  writeInLine(memberLine(workspaceId, userId), () => changeMemberRole(workspaceId, userId, role))

export const removeMemberInLine = (workspaceId: string, userId: string) => writeInLine(memberLine(workspaceId, userId), () => removeMember(workspaceId, userId))

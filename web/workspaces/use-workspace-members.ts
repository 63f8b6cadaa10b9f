// The members of the active workspace and the owner's changes to them.
import { changeMemberRoleInLine, removeMemberInLine } from '@/core/lines/members'
import { fetchMembers } from '@/core/requests/members'
import type { WorkspaceMember, WorkspaceRole } from '@/core/workspace-types'
import { useWorkspaceList } from './use-workspace-list'

export function useWorkspaceMembers() {
  const list = useWorkspaceList<WorkspaceMember>('workspace-members', fetchMembers, 'Failed to load members')

  return {
    members: list.data,
    loading: list.loading,
    error: list.error,
    changeRole: (userId: string, role: WorkspaceRole) => list.change((workspaceId) => changeMemberRoleInLine(workspaceId, userId, role)),
    removeMember: (userId: string) => list.change((workspaceId) => removeMemberInLine(workspaceId, userId)),
  }
}

// The members of a workspace and the owner's changes to them.
import { apiFetch } from '@/core/api'
import type { WorkspaceMember, WorkspaceRole } from '@/core/workspace-types'
import { useNewestList } from './use-newest-list'

export function useWorkspaceMembers() {
  const { items: members, loading, load } = useNewestList<WorkspaceMember>('workspace-members')
  const membersPath = (workspaceId: string) => `/api/workspaces/${workspaceId}/members`

  return {
    members,
    loading,
    fetchMembers: (workspaceId: string) => load(membersPath(workspaceId)),
    changeRole: (workspaceId: string, userId: string, role: WorkspaceRole) =>
      apiFetch(`${membersPath(workspaceId)}/${userId}`, { method: 'PUT', body: { role } }),
    removeMember: (workspaceId: string, userId: string) => apiFetch(`${membersPath(workspaceId)}/${userId}`, { method: 'DELETE' }),
  }
}

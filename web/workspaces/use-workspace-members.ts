// The members of the active workspace and the owner's changes to them.
import { apiFetch } from '@/core/api'
import type { WorkspaceMember, WorkspaceRole } from '@/core/workspace-types'
import { useWorkspaceList } from './use-workspace-list'

export function useWorkspaceMembers() {
  const list = useWorkspaceList<WorkspaceMember>('workspace-members', (id) => `/api/workspaces/${encodeURIComponent(id)}/members`, 'Failed to load members')
  const memberPath = (path: string, userId: string) => `${path}/${encodeURIComponent(userId)}`

  return {
    members: list.data,
    loading: list.loading,
    error: list.error,
    changeRole: (userId: string, role: WorkspaceRole) =>
      list.change((path, workspaceId) => apiFetch(memberPath(path, userId), { method: 'PUT', body: { role }, workspaceId })),
    removeMember: (userId: string) => list.change((path, workspaceId) => apiFetch(memberPath(path, userId), { method: 'DELETE', workspaceId })),
  }
}

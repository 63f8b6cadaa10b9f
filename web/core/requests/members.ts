// Every request about a workspace's members, the one place their path is written. A change names the
// workspace whose member list is on screen.
import { apiFetch, type DataWorkspace } from '../api'
import type { WorkspaceMember, WorkspaceRole } from '../workspace-types'
import { workspacePath } from './workspaces'

const membersPath = (workspaceId: DataWorkspace) => `${workspacePath(workspaceId)}/members`
const memberPath = (workspaceId: DataWorkspace, userId: string) => `${membersPath(workspaceId)}/${encodeURIComponent(userId)}`

export async function fetchMembers(workspaceId: string): Promise<WorkspaceMember[]> {
  return (await apiFetch<WorkspaceMember[]>(membersPath(workspaceId), { workspaceId })) ?? []
}

export function changeMemberRole(workspaceId: DataWorkspace, userId: string, role: WorkspaceRole): Promise<unknown> {
  return apiFetch(memberPath(workspaceId, userId), { method: 'PUT', body: { role }, workspaceId })
}

export function removeMember(workspaceId: DataWorkspace, userId: string): Promise<unknown> {
  return apiFetch(memberPath(workspaceId, userId), { method: 'DELETE', workspaceId })
}

// The workspace list as the service answered it: the user's role in each is known.
import { useActiveWorkspaceId } from '../active-workspace'
import { useState } from '../state'
import type { Workspace, WorkspaceRole } from '../workspace-types'

/** Lists a workspace per id with the given role and makes `active` (the first by default) the active one. */
export function joinWorkspaces(roles: Record<string, WorkspaceRole>, { active = Object.keys(roles)[0]!, personal = false } = {}): Workspace[] {
  const list = Object.entries(roles).map(([id, role]): Workspace => ({ id, name: id, slug: id, description: null, personal, role, memberCount: 1, currency: 'EUR' }))
  useState<Workspace[]>('workspaces', () => []).value = list
  useActiveWorkspaceId().value = active
  return list
}

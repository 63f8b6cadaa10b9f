// What the settings pages offer each role. The page only hides or disables; the service decides.
import type { WorkspaceRole } from '@/core/workspace-types'

export interface RoleGates {
  saveGeneral: boolean
  deleteWorkspace: boolean
  inviteAndCancel: boolean
  changeRolesAndRemove: boolean
}

export function roleGates(role: WorkspaceRole): RoleGates {
  const manages = role === 'owner' || role === 'admin'
  return { saveGeneral: manages, deleteWorkspace: role === 'owner', inviteAndCancel: manages, changeRolesAndRemove: role === 'owner' }
}

/** The roles a member or an invitation can be given; "owner" is never one. */
export const ASSIGNABLE_ROLES = ['admin', 'member', 'viewer'] as const satisfies readonly WorkspaceRole[]

/** The "Make …" choices of a member's row: every assignable role but the one the member has. */
export function roleChoices(current: WorkspaceRole): WorkspaceRole[] {
  return ASSIGNABLE_ROLES.filter((role) => role !== current)
}

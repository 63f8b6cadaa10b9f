// What each role is offered in a workspace. The page only hides or disables, and says why; the service decides.
import { computed } from 'vue'
import type { WorkspaceRole } from './workspace-types'
import { useWorkspaces } from './workspaces'

export interface RoleGates {
  saveGeneral: boolean
  deleteWorkspace: boolean
  /** Sees the workspace's invitations, sends and cancels them. */
  inviteAndCancel: boolean
  changeRolesAndRemove: boolean
  /** Starts timers, plans blocks and imports entries: everything that makes time entries of one's own. */
  track: boolean
}

/** Why a viewer's start, plan and import controls are disabled. */
export const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

export function roleGates(role: WorkspaceRole): RoleGates {
  const manages = role === 'owner' || role === 'admin'
  return {
    saveGeneral: manages,
    deleteWorkspace: role === 'owner',
    inviteAndCancel: manages,
    changeRolesAndRemove: role === 'owner',
    track: role !== 'viewer',
  }
}

/** The gates of the user's role in the active workspace. */
export function useRoleGates() {
  const { currentRole } = useWorkspaces()
  return computed(() => roleGates(currentRole.value))
}

/** Whether the user tracks time in a workspace: false only where the loaded list names them a viewer. */
export function useTracksIn() {
  const { workspaces } = useWorkspaces()
  return (workspaceId: string | null): boolean => {
    const role = workspaces.value.find((w) => w.id === workspaceId)?.role
    return role === undefined || roleGates(role).track
  }
}

/** The roles a member or an invitation can be given; "owner" is never one. */
export const ASSIGNABLE_ROLES = ['admin', 'member', 'viewer'] as const satisfies readonly WorkspaceRole[]

/** The "Make …" choices of a member's row: every assignable role but the one the member has. */
export function roleChoices(current: WorkspaceRole): WorkspaceRole[] {
  return ASSIGNABLE_ROLES.filter((role) => role !== current)
}

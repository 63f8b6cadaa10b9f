// What each role is offered in a workspace. The page only hides or disables, and says why; the service decides.
import { computed } from 'vue'
import type { WorkspaceRole } from './workspace-types'
import { useWorkspaces } from './workspaces'

export interface RoleGates {
  /** Creates, saves and deletes projects, clients and tags, assigns projects to clients, and lets an import create them. */
  editCatalogue: boolean
  /** Adds and deletes steps of the hourly-rate histories: a project's, a client's, their tags', the workspace's. */
  editRates: boolean
  /** Saves the workspace's general settings and its currency. */
  saveSettings: boolean
  deleteWorkspace: boolean
  /** Sees the workspace's invitations, sends and cancels them. */
  inviteAndCancel: boolean
  changeRolesAndRemove: boolean
  /** Picks another member's time where a page offers it (in a team workspace). */
  viewMembers: boolean
  /** Starts timers, plans blocks and imports entries: everything that makes or changes time entries of one's own. */
  track: boolean
  /** Why `track` is off, for the control to say; null while it is on, or while the role is not known yet. */
  trackRefusal: string | null
}

/** Why a viewer's start, plan and import controls are disabled. */
export const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

/** The gates of a role; `null`, a role not known yet, opens none: no control reads as the owner's meanwhile. */
export function roleGates(role: WorkspaceRole | null): RoleGates {
  const manages = role === 'owner' || role === 'admin'
  const tracks = role !== null && role !== 'viewer'
  return {
    editCatalogue: manages,
    editRates: manages,
    saveSettings: manages,
    deleteWorkspace: role === 'owner',
    inviteAndCancel: manages,
    changeRolesAndRemove: role === 'owner',
    viewMembers: manages,
    track: tracks,
    trackRefusal: role === 'viewer' ? VIEWER_TRACKING_REASON : null,
  }
}

/** The gates of the user's role in the active workspace, all shut until the workspace list has named it. */
export function useRoleGates() {
  const { activeWorkspace } = useWorkspaces()
  return computed(() => roleGates(activeWorkspace.value?.role ?? null))
}

/** What a key or button that tracks says when the role could not be learnt. */
export const ROLE_UNKNOWN_REASON = 'Your workspaces could not be loaded, so your role here is not known. Try again in a moment.'

/**
 * The gates of the user's role in the active workspace once it is known: a key or button pressed while the
 * workspace list loads waits for it (read again, the newest answer wins). Null when it cannot be learnt.
 */
export async function roleGatesWhenKnown(): Promise<RoleGates | null> {
  const { activeWorkspace, fetchWorkspaces } = useWorkspaces()
  if (!activeWorkspace.value) await fetchWorkspaces()
  return activeWorkspace.value ? roleGates(activeWorkspace.value.role) : null
}

/** Why the user may not track time in the active workspace, once the role is known; null when they may. */
export async function trackingRefusal(): Promise<string | null> {
  const gates = await roleGatesWhenKnown()
  if (!gates) return ROLE_UNKNOWN_REASON
  return gates.track ? null : gates.trackRefusal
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

// Workspace membership and roles: which workspace a request acts in, and who may do what there.
import { forbidden, notFound, type Ctx } from './http.js'
import type { Role, Store, TimeEntry, User, Workspace } from './store.js'

export interface WorkspaceAccess {
  workspace: Workspace
  role: Role
}

function headerWorkspaceId(ctx: Ctx): string | undefined {
  const value = ctx.req.headers['x-workspace-id']
  const id = Array.isArray(value) ? value[0] : value
  return id && id.trim() ? id.trim() : undefined
}

function fallbackWorkspace(store: Store, user: User): WorkspaceAccess {
  const personal = store.personalWorkspaceOf(user.id)
  if (personal) return { workspace: personal, role: 'owner' }
  const first = store.memberships.find((m) => m.userId === user.id)
  const workspace = first && store.workspaces.get(first.workspaceId)
  if (!first || !workspace) throw forbidden('No workspace')
  return { workspace, role: first.role }
}

/**
 * The workspace named by "X-Workspace-Id", of which the caller must be a member (else 403);
 * without the header, the caller's personal workspace.
 */
export function activeWorkspace(store: Store, ctx: Ctx, user: User): WorkspaceAccess {
  const id = headerWorkspaceId(ctx)
  if (id === undefined) return fallbackWorkspace(store, user)
  const membership = store.membership(id, user.id)
  const workspace = store.workspaces.get(id)
  if (!membership || !workspace) throw forbidden('You are not a member of this workspace')
  return { workspace, role: membership.role }
}

/** As `activeWorkspace`, but a stale or foreign id falls back to the personal workspace instead of failing. */
export function lenientWorkspace(store: Store, ctx: Ctx, user: User): WorkspaceAccess {
  try {
    return activeWorkspace(store, ctx, user)
  } catch {
    return fallbackWorkspace(store, user)
  }
}

/** A workspace named in the path: 404 when it does not exist or the caller is not a member. */
export function pathWorkspace(store: Store, user: User, id: string): WorkspaceAccess {
  const workspace = store.workspaces.get(id)
  const membership = store.membership(id, user.id)
  if (!workspace || !membership) throw notFound('Workspace not found')
  return { workspace, role: membership.role }
}

export const MANAGERS: readonly Role[] = ['owner', 'admin']
/** The roles that create, change and delete their own time entries and planned blocks; a viewer does none of it. */
export const TRACKERS: readonly Role[] = ['owner', 'admin', 'member']

export function requireRole(access: Pick<WorkspaceAccess, 'role'>, allowed: readonly Role[], what = 'do this'): void {
  if (!allowed.includes(access.role)) throw forbidden(`Your role in this workspace does not allow you to ${what}`)
}

/**
 * A time entry the caller may change (edit, delete, link): their own, in the active workspace (another
 * workspace's entry is a 404), in a workspace where their role tracks time. The caller's running entry is
 * reachable from any workspace, as "current" is; their role in the entry's own workspace still decides.
 */
export function changeableEntry(store: Store, ctx: Ctx, user: User, id: string): TimeEntry {
  const entry = store.entries.get(id)
  if (!entry) throw notFound('Time entry not found')
  if (entry.userId !== user.id || entry.endTime !== null) {
    if (entry.workspaceId !== activeWorkspace(store, ctx, user).workspace.id) throw notFound('Time entry not found')
    if (entry.userId !== user.id) throw forbidden("Only the entry's owner can change it")
  }
  const membership = store.membership(entry.workspaceId, user.id)
  if (!membership) throw forbidden('You are not a member of this workspace')
  requireRole(membership, TRACKERS, 'track time')
  return entry
}

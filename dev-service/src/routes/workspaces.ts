// Workspaces, their default rates, members and roles, and the invitations a workspace sends.
import { MANAGERS, pathWorkspace, requireRole } from '../access.js'
import type { App } from '../app.js'
import { badRequest, conflict, created, currencyField, emailField, noContent, nonEmpty, notFound, str, type Router } from '../http.js'
import { newToken, authenticate } from '../session.js'
import { readRate, removeRate, sortRates } from '../rates.js'
import { teamDashboard } from '../team-dashboard.js'
import { type Invitation, type Role, type Store, type Workspace } from '../store.js'

const SLUG = /^[a-z0-9-]+$/
const INVITATION_TTL_MS = 7 * 24 * 3600 * 1000
const ASSIGNABLE: readonly Role[] = ['admin', 'member', 'viewer']

export function workspaceJson(store: Store, workspace: Workspace, role: Role) {
  return {
    id: workspace.id,
    name: workspace.name,
    slug: workspace.slug,
    description: workspace.description,
    personal: workspace.personal,
    role,
    memberCount: store.membersOf(workspace.id).length,
    currency: workspace.currency,
  }
}

export function invitationJson(invitation: Invitation) {
  return { id: invitation.id, email: invitation.email, role: invitation.role, expiresAt: invitation.expiresAt }
}

function slugOf(body: Record<string, unknown>): string {
  const slug = nonEmpty(body, 'slug', 64)
  if (!SLUG.test(slug)) throw badRequest('Slug may hold only lowercase letters, numbers, and hyphens')
  return slug
}

function description(body: Record<string, unknown>): string | null {
  const text = str(body, 'description', { max: 2000 })
  return text === undefined || text === '' ? null : text
}

function roleOf(body: Record<string, unknown>): Role {
  const role = str(body, 'role', { required: true }) as Role
  if (!ASSIGNABLE.includes(role)) throw badRequest(`role must be one of ${ASSIGNABLE.join(', ')}`)
  return role
}

export function workspaceRoutes(router: Router, { store, outbox }: App): void {
  // Never fails on a stale X-Workspace-Id: the list is how the app repairs its choice.
  router.get('/api/workspaces', (ctx) => {
    const { user } = authenticate(store, ctx)
    return store.memberships
      .filter((m) => m.userId === user.id)
      .flatMap((m) => {
        const workspace = store.workspaces.get(m.workspaceId)
        return workspace ? [workspaceJson(store, workspace, m.role)] : []
      })
      .sort((a, b) => Number(b.personal) - Number(a.personal) || a.name.localeCompare(b.name))
  })

  router.post('/api/workspaces', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const body = await ctx.body()
    const name = nonEmpty(body, 'name')
    const slug = slugOf(body)
    if (store.slugTaken(slug)) throw conflict('That slug is already taken')
    const currency = currencyField(body)
    const personal = store.personalWorkspaceOf(user.id)
    const workspace = store.createWorkspace({ name, slug, description: description(body), personal: false, currency: currency ?? personal?.currency })
    store.memberships.push({ workspaceId: workspace.id, userId: user.id, role: 'owner' })
    return created(workspaceJson(store, workspace, 'owner'))
  })

  router.put('/api/workspaces/:id', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'change workspace settings')
    const body = await ctx.body()
    const { workspace } = access
    const name = body.name === undefined ? undefined : nonEmpty(body, 'name')
    const slug = body.slug === undefined ? undefined : slugOf(body)
    if (slug !== undefined && store.slugTaken(slug, workspace.id)) throw conflict('That slug is already taken')
    const currency = currencyField(body)
    if (name !== undefined) workspace.name = name
    if (slug !== undefined) workspace.slug = slug
    if (body.description !== undefined) workspace.description = description(body)
    if (currency !== undefined) workspace.currency = currency
    return workspaceJson(store, workspace, access.role)
  })

  router.delete('/api/workspaces/:id', (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, ['owner'], 'delete the workspace')
    if (access.workspace.personal) throw badRequest('A personal workspace cannot be deleted')
    store.deleteWorkspace(access.workspace.id)
    return noContent()
  })

  // ---- default rates ----

  router.get('/api/workspaces/:id/rates', (ctx) => {
    const { user } = authenticate(store, ctx)
    const { workspace } = pathWorkspace(store, user, ctx.params.id!)
    return sortRates(store.workspaceRates.get(workspace.id) ?? [])
  })

  router.post('/api/workspaces/:id/rates', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'change workspace rates')
    const rate = readRate(store, await ctx.body())
    store.workspaceRates.set(access.workspace.id, [...(store.workspaceRates.get(access.workspace.id) ?? []), rate])
    return created(rate)
  })

  router.delete('/api/workspaces/:id/rates/:rateId', (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'change workspace rates')
    store.workspaceRates.set(access.workspace.id, removeRate(store.workspaceRates.get(access.workspace.id) ?? [], ctx.params.rateId!))
    return noContent()
  })

  // ---- members ----

  router.get('/api/workspaces/:id/members', (ctx) => {
    const { user } = authenticate(store, ctx)
    const { workspace } = pathWorkspace(store, user, ctx.params.id!)
    return store.membersOf(workspace.id).flatMap((m) => {
      const member = store.users.get(m.userId)
      return member ? [{ userId: member.id, userName: member.name, userEmail: member.email, role: m.role }] : []
    })
  })

  // Only an owner changes roles or removes members; "owner" is no role one is given; the last owner stays.
  router.put('/api/workspaces/:id/members/:userId', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, ['owner'], 'change roles')
    const target = store.membership(access.workspace.id, ctx.params.userId!)
    if (!target) throw notFound('Member not found')
    const role = roleOf(await ctx.body())
    if (target.role === 'owner' && ownerCount(store, access.workspace.id) === 1) throw conflict('The last owner cannot be demoted')
    target.role = role
    return { userId: target.userId, role: target.role }
  })

  router.delete('/api/workspaces/:id/members/:userId', (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, ['owner'], 'remove members')
    const target = store.membership(access.workspace.id, ctx.params.userId!)
    if (!target) throw notFound('Member not found')
    if (target.role === 'owner' && ownerCount(store, access.workspace.id) === 1) throw conflict('The last owner cannot be removed')
    store.memberships = store.memberships.filter((m) => m !== target)
    return noContent()
  })

  router.get('/api/workspaces/:id/dashboard', (ctx) => {
    const { user } = authenticate(store, ctx)
    const { workspace } = pathWorkspace(store, user, ctx.params.id!)
    return teamDashboard(store, workspace.id, ctx.days())
  })

  // ---- invitations of a workspace ----

  router.get('/api/workspaces/:id/invitations', (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'see invitations')
    return [...store.invitations.values()]
      .filter((i) => i.workspaceId === access.workspace.id && i.state === 'pending' && Date.parse(i.expiresAt) > store.now().getTime())
      .map(invitationJson)
  })

  router.post('/api/workspaces/:id/invitations', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'invite members')
    if (access.workspace.personal) throw badRequest('A personal workspace has no other members')
    const body = await ctx.body()
    const email = emailField(body)
    const role = roleOf(body)
    const invitee = store.userByEmail(email)
    if (invitee && store.membership(access.workspace.id, invitee.id)) throw conflict('That person is already a member')
    for (const other of store.invitations.values()) {
      if (other.workspaceId === access.workspace.id && other.state === 'pending' && other.email.toLowerCase() === email.toLowerCase()) {
        other.state = 'cancelled'
      }
    }
    const invitation: Invitation = {
      id: store.nextId('inv'),
      token: newToken(),
      workspaceId: access.workspace.id,
      email,
      role,
      invitedBy: user.id,
      expiresAt: new Date(store.now().getTime() + INVITATION_TTL_MS).toISOString(),
      state: 'pending',
    }
    store.invitations.set(invitation.id, invitation)
    outbox.send(email, `${user.name} invited you to join ${access.workspace.name}`, `/invite/${encodeURIComponent(invitation.token)}`)
    return created(invitationJson(invitation))
  })

  router.delete('/api/workspaces/:id/invitations/:invitationId', (ctx) => {
    const { user } = authenticate(store, ctx)
    const access = pathWorkspace(store, user, ctx.params.id!)
    requireRole(access, MANAGERS, 'cancel invitations')
    const invitation = store.invitations.get(ctx.params.invitationId!)
    if (!invitation || invitation.workspaceId !== access.workspace.id || invitation.state !== 'pending') throw notFound('Invitation not found')
    invitation.state = 'cancelled'
    return noContent()
  })
}

function ownerCount(store: Store, workspaceId: string): number {
  return store.membersOf(workspaceId).filter((m) => m.role === 'owner').length
}

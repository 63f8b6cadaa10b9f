// Answering an invitation: the public preview (404 for an unknown or cancelled one), accept (410 once expired), decline.
import type { App } from '../app.js'
import { HttpError, forbidden, notFound, str, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { Invitation, Store, User } from '../store.js'

function byToken(store: Store, token: string): Invitation {
  for (const invitation of store.invitations.values()) {
    if (invitation.token === token && invitation.state !== 'cancelled' && store.workspaces.has(invitation.workspaceId)) return invitation
  }
  throw notFound('Invitation not found')
}

/** The pending invitation of the body's token addressed to the caller. */
async function answerable(store: Store, user: User, body: Record<string, unknown>): Promise<Invitation> {
  const invitation = byToken(store, str(body, 'token', { required: true, max: 200 })!)
  if (invitation.email.toLowerCase() !== user.email.toLowerCase()) throw forbidden('This invitation was sent to another address')
  if (invitation.state !== 'pending') throw new HttpError(409, `This invitation has been ${invitation.state}`)
  if (Date.parse(invitation.expiresAt) <= store.now().getTime()) throw new HttpError(410, 'This invitation has expired')
  return invitation
}

export function invitationRoutes(router: Router, { store }: App): void {
  router.get('/api/invitations/:token', (ctx) => {
    const invitation = byToken(store, ctx.params.token!)
    return {
      email: invitation.email,
      role: invitation.role,
      status: invitation.state,
      workspaceName: store.workspaces.get(invitation.workspaceId)?.name ?? '',
      inviterName: store.users.get(invitation.invitedBy)?.name ?? '',
      expiresAt: invitation.expiresAt,
    }
  })

  router.post('/api/invitations/accept', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const invitation = await answerable(store, user, await ctx.body())
    const workspace = store.workspaces.get(invitation.workspaceId)!
    if (!store.membership(workspace.id, user.id)) store.memberships.push({ workspaceId: workspace.id, userId: user.id, role: invitation.role })
    invitation.state = 'accepted'
    return { workspaceId: workspace.id, workspaceName: workspace.name }
  })

  router.post('/api/invitations/decline', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const invitation = await answerable(store, user, await ctx.body())
    invitation.state = 'declined'
    return { ok: true }
  })
}

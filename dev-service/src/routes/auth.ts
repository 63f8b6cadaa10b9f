// Sign-in, registration, profile, password, consent, password reset, and the caller's feature flags.
import { createHash } from 'node:crypto'
import { lenientWorkspace } from '../access.js'
import type { App } from '../app.js'
import { badRequest, bool, conflict, emailField, nonEmpty, noContent, str, unauthorized, type Router } from '../http.js'
import {
  authenticate,
  clearSessionCookie,
  hashPassword,
  newToken,
  requestToken,
  startSession,
  userJson,
  verifyPassword,
} from '../session.js'
import type { FeatureFlag, Store, User } from '../store.js'

const MIN_PASSWORD = 8
const RESET_TTL_MS = 60 * 60 * 1000

function newPassword(body: Record<string, unknown>, key: string): string {
  const value = str(body, key, { required: true, max: 1024 })!
  if (value.length < MIN_PASSWORD) throw badRequest(`Password must be at least ${MIN_PASSWORD} characters`)
  return value
}

/** Whether a flag is on for a user in a workspace: an override wins, else the flag's switch and rollout. */
export function flagEnabled(flag: FeatureFlag, userId: string, workspaceId: string): boolean {
  const override =
    flag.overrides.find((o) => o.userId === userId) ?? flag.overrides.find((o) => o.workspaceId === workspaceId && o.userId === null)
  if (override) return override.enabled
  if (!flag.enabled) return false
  const bucket = createHash('sha256').update(`${flag.key}:${userId}`).digest().readUInt16BE(0) % 100
  return bucket < flag.rolloutPercentage
}

/** Sets a new password; every session of the user and every reset link sent to them end. */
async function replacePassword(store: Store, user: User, password: string): Promise<void> {
  user.passwordHash = await hashPassword(password)
  store.resetTokens = store.resetTokens.filter((t) => t.userId !== user.id)
  store.revokeAllOf(user.id)
}

export function createAccount(store: Store, input: { email: string; name: string; passwordHash: string; isAdmin?: boolean }): User {
  if (store.userByEmail(input.email)) throw conflict('That email is already registered')
  return store.createUser(input)
}

export function authRoutes(router: Router, { store, outbox }: App): void {
  // Checked in place of a password when no account has the address, so that a sign-in takes as long
  // either way and its answer time does not tell which addresses have accounts.
  const decoyHash = hashPassword(newToken())

  router.get('/api/auth/me', (ctx) => {
    const { user } = authenticate(store, ctx)
    return { user: userJson(user), consent: { ...user.consent } }
  })

  router.put('/api/auth/me', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const body = await ctx.body()
    const name = body.name === undefined ? undefined : nonEmpty(body, 'name')
    const address = body.email === undefined ? undefined : emailField(body)
    if (address !== undefined) {
      const other = store.userByEmail(address)
      if (other && other.id !== user.id) throw conflict('That email is already registered')
      user.email = address
    }
    if (name !== undefined) user.name = name
    return { user: userJson(user) }
  })

  router.post('/api/auth/register', async (ctx) => {
    const body = await ctx.body()
    const address = emailField(body)
    const name = nonEmpty(body, 'name')
    const password = newPassword(body, 'password')
    const user = createAccount(store, { email: address, name, passwordHash: await hashPassword(password) })
    const token = startSession(store, ctx.res, user.id)
    return { user: userJson(user), token, consent: { ...user.consent } }
  })

  router.post('/api/auth/login', async (ctx) => {
    const body = await ctx.body()
    const address = str(body, 'email', { max: 254 }) ?? ''
    const password = str(body, 'password', { max: 1024 }) ?? ''
    const user = store.userByEmail(address)
    const hash = user?.passwordHash ?? (await decoyHash)
    const ok = await verifyPassword(password, hash)
    // A password replaced while this one was being checked no longer signs in.
    if (!user || !ok || user.passwordHash !== hash) throw unauthorized('Invalid email or password')
    const token = startSession(store, ctx.res, user.id)
    return { user: userJson(user), token, consent: { ...user.consent } }
  })

  // Ends the session of the credential the request carries; never fails.
  router.post('/api/auth/logout', (ctx) => {
    const token = requestToken(ctx)
    if (token) store.revoke(token)
    clearSessionCookie(ctx.res)
    return { ok: true }
  })

  // A new token for the same user; every other session of the user ends.
  router.put('/api/auth/password', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const body = await ctx.body()
    const current = str(body, 'currentPassword', { required: true, max: 1024 })!
    const next = newPassword(body, 'newPassword')
    if (!(await verifyPassword(current, user.passwordHash))) throw badRequest('Current password is incorrect')
    await replacePassword(store, user, next)
    return { token: startSession(store, ctx.res, user.id) }
  })

  router.put('/api/auth/consent', async (ctx) => {
    const { user } = authenticate(store, ctx)
    const body = await ctx.body()
    user.consent = { analytics: bool(body, 'analytics') ?? false, ads: bool(body, 'ads') ?? false }
    return { consent: { ...user.consent } }
  })

  // Answers the same whether or not the address is known; a known one is mailed a link, whose token the test controls also hand out.
  router.post('/api/auth/forgot-password', async (ctx) => {
    const body = await ctx.body()
    const user = store.userByEmail(emailField(body))
    if (user) {
      const token = newToken()
      store.resetTokens = store.resetTokens.filter((t) => t.userId !== user.id)
      store.resetTokens.push({ token, userId: user.id, email: user.email, expiresAt: store.now().getTime() + RESET_TTL_MS })
      outbox.send(user.email, 'Reset your password', `/reset-password?token=${encodeURIComponent(token)}`)
    }
    return { ok: true }
  })

  router.post('/api/auth/reset-password', async (ctx) => {
    const body = await ctx.body()
    const token = str(body, 'token', { required: true, max: 200 })!
    const password = newPassword(body, 'password')
    const entry = store.resetTokens.find((t) => t.token === token)
    const user = entry && store.users.get(entry.userId)
    if (!entry || !user || entry.expiresAt < store.now().getTime()) {
      throw badRequest('This reset link is invalid or has expired. Please request a new one.')
    }
    await replacePassword(store, user, password)
    return noContent()
  })

  // The flags in force for the caller in the active workspace; a stale workspace id does not fail.
  router.get('/api/feature-flags', (ctx) => {
    const { user } = authenticate(store, ctx)
    const { workspace } = lenientWorkspace(store, ctx, user)
    const map: Record<string, boolean> = {}
    for (const flag of store.flags.values()) map[flag.key] = flagEnabled(flag, user.id, workspace.id)
    return map
  })
}

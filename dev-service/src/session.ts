// Sign-in: password hashing, random session tokens, the session cookie, and who is asking.
import { randomBytes, scrypt, timingSafeEqual } from 'node:crypto'
import type { ServerResponse } from 'node:http'
import { appendCookie, parseCookies, unauthorized, type Ctx } from './http.js'
import type { Store, User } from './store.js'

export const SESSION_COOKIE = 'larkwheel_session'
const SESSION_MAX_AGE_S = 30 * 24 * 3600
const KEY_LENGTH = 32

function scryptAsync(password: string, salt: Buffer): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    scrypt(password, salt, KEY_LENGTH, (err, key) => (err ? reject(err) : resolve(key)))
  })
}

export async function hashPassword(password: string): Promise<string> {
  const salt = randomBytes(16)
  const key = await scryptAsync(password, salt)
  return `scrypt$${salt.toString('base64url')}$${key.toString('base64url')}`
}

export async function verifyPassword(password: string, stored: string): Promise<boolean> {
  const [scheme, salt, key] = stored.split('$')
  if (scheme !== 'scrypt' || !salt || !key) return false
  const expected = Buffer.from(key, 'base64url')
  const actual = await scryptAsync(password, Buffer.from(salt, 'base64url'))
  return actual.length === expected.length && timingSafeEqual(actual, expected)
}

export function newToken(): string {
  return randomBytes(32).toString('base64url')
}

/** A new session for the user: answers its token and sets the session cookie on the answer. */
export function startSession(store: Store, res: ServerResponse, userId: string): string {
  const token = newToken()
  store.sessions.set(token, { token, userId, createdAt: store.nowIso() })
  appendCookie(res, `${SESSION_COOKIE}=${token}; Path=/; HttpOnly; SameSite=Lax; Max-Age=${SESSION_MAX_AGE_S}`)
  return token
}

export function clearSessionCookie(res: ServerResponse): void {
  appendCookie(res, `${SESSION_COOKIE}=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0`)
}

/** The credential a request carries: the bearer header first, then the cookie, then (where allowed) `?token=`. */
export function requestToken(ctx: Ctx, options: { allowQueryToken?: boolean } = {}): string | undefined {
  const header = ctx.req.headers.authorization
  if (header !== undefined) {
    const m = /^Bearer\s+(\S+)\s*$/i.exec(header)
    return m ? m[1] : ''
  }
  const cookie = parseCookies(ctx.req.headers.cookie)[SESSION_COOKIE]
  if (cookie) return cookie
  if (options.allowQueryToken) return ctx.query.get('token') ?? undefined
  return undefined
}

export interface Caller {
  user: User
  token: string
}

/** The signed-in caller, or a 401 for a missing, unknown or revoked token. */
export function authenticate(store: Store, ctx: Ctx, options: { allowQueryToken?: boolean } = {}): Caller {
  const token = requestToken(ctx, options)
  if (!token) throw unauthorized()
  const session = store.sessions.get(token)
  const user = session && store.users.get(session.userId)
  if (!user) throw unauthorized('Session expired or revoked')
  return { user, token }
}

export function userJson(user: User) {
  return { id: user.id, name: user.name, email: user.email, isAdmin: user.isAdmin }
}

// Test controls under /__test/, present only in test mode: reset, seed, clock, injected failures and delays,
// lost answers, stream cut and ping interval, token revocation, push failures, and the tokens mail would carry.
import type { App } from '../app.js'
import { applySeed, seedDemo, type Seed } from '../demo.js'
import { badRequest, bool, int, notFound, str, type Router } from '../http.js'

interface FaultRule {
  method?: string
  path?: string
  /** Matching requests let through before the rule applies. */
  skip: number
  remaining: number
  status?: number
  message?: string
  delayMs?: number
  loseAnswer?: true
}

/** What happens to one request: it waits, fails, or is carried out without an answer. */
interface Fault {
  status?: number
  message?: string
  delayMs?: number
  loseAnswer?: true
}

const KINDS = ['status', 'delayMs', 'loseAnswer'] as const

/** Failures, delays and lost answers waiting for the next matching /api/ requests. */
export class Faults {
  private rules: FaultRule[] = []

  add(rule: FaultRule): void {
    this.rules.push(rule)
  }

  clear(): void {
    this.rules = []
  }

  /** Consumes, of each kind, the first rule that matches the request. */
  take(method: string, path: string): Fault | undefined {
    const matches = (r: FaultRule) => r.remaining > 0 && (!r.method || r.method === method) && (!r.path || path.startsWith(r.path))
    let fault: Fault | undefined
    for (const kind of KINDS) {
      const rule = this.rules.find((r) => r[kind] !== undefined && matches(r))
      if (!rule) continue
      if (rule.skip > 0) {
        rule.skip--
        continue
      }
      rule.remaining--
      fault = { ...fault, [kind]: rule[kind], ...(kind === 'status' ? { message: rule.message } : {}) }
    }
    this.rules = this.rules.filter((r) => r.remaining > 0)
    return fault
  }
}

function matchRule(body: Record<string, unknown>) {
  const method = str(body, 'method')?.toUpperCase()
  const path = str(body, 'path')
  if (path !== undefined && !path.startsWith('/api/')) throw badRequest('path must begin with /api/')
  return { method, path, skip: int(body, 'skip', { min: 0, max: 1000 }) ?? 0, remaining: int(body, 'count', { min: 1, max: 1000 }) ?? 1 }
}

export function testRoutes(router: Router, app: App): void {
  const { store, hub, faults, pushes } = app

  router.post('/__test/reset', () => {
    hub.cut(undefined, true)
    store.reset()
    faults.clear()
    pushes.set(null)
    hub.setPingMs(app.options.pingMs)
    return { ok: true }
  })

  router.post('/__test/seed', async (ctx) => applySeed(store, (await ctx.body()) as Seed))

  router.post('/__test/demo', () => seedDemo(store))

  // { now: ISO instant } fixes the clock; { now: null } lets it run again.
  router.post('/__test/clock', async (ctx) => {
    const body = await ctx.body()
    if (body.now === null || body.now === undefined) store.setClock(null)
    else if (typeof body.now === 'string' && !Number.isNaN(Date.parse(body.now))) store.setClock(Date.parse(body.now))
    else throw badRequest('now must be an ISO 8601 instant or null')
    return { now: store.nowIso() }
  })

  // The next `count` /api/ requests (matching `method` and the `path` prefix, after the first `skip`) fail with `status`.
  router.post('/__test/fail', async (ctx) => {
    const body = await ctx.body()
    const status = int(body, 'status', { min: 400, max: 599 })
    if (status === undefined) throw badRequest('status is required')
    faults.add({ ...matchRule(body), status, message: str(body, 'message') })
    return { ok: true }
  })

  // The next `count` matching /api/ requests wait `ms` before they are answered.
  router.post('/__test/delay', async (ctx) => {
    const body = await ctx.body()
    const ms = int(body, 'ms', { min: 0, max: 120_000 })
    if (ms === undefined) throw badRequest('ms is required')
    faults.add({ ...matchRule(body), delayMs: ms })
    return { ok: true }
  })

  // The next `count` matching /api/ requests are carried out, then their connection is cut before the answer.
  router.post('/__test/lose-answer', async (ctx) => {
    faults.add({ ...matchRule(await ctx.body()), loseAnswer: true })
    return { ok: true }
  })

  router.post('/__test/faults/clear', () => {
    faults.clear()
    return { ok: true }
  })

  // Ends open streams: all, those of one token, or those of one user's address; `abrupt` drops the connection.
  router.post('/__test/stream/cut', async (ctx) => {
    const body = await ctx.body()
    const token = str(body, 'token')
    const user = str(body, 'email') === undefined ? undefined : store.userByEmail(str(body, 'email')!)
    const closed = hub.cut((s) => (token === undefined || s.token === token) && (user === undefined || s.userId === user.id), bool(body, 'abrupt') ?? false)
    return { closed }
  })

  router.get('/__test/streams', () => ({ open: hub.size }))

  // { ms } sets the keep-alive interval of open and new streams; { ms: null } restores the configured one.
  router.post('/__test/ping', async (ctx) => {
    const body = await ctx.body()
    const ms = body.ms === null ? app.options.pingMs : int(body, 'ms', { min: 10, max: 600_000 })
    if (ms === undefined) throw badRequest('ms is required')
    hub.setPingMs(ms)
    return { ms }
  })

  // Revokes one token, or every token of a user's address; their open streams close.
  router.post('/__test/revoke', async (ctx) => {
    const body = await ctx.body()
    const token = str(body, 'token')
    const email = str(body, 'email')
    if (token !== undefined) return { revoked: store.revoke(token) }
    if (email !== undefined) {
      const user = store.userByEmail(email)
      if (!user) throw notFound('Unknown user')
      store.revokeAllOf(user.id)
      return { revoked: true }
    }
    throw badRequest('token or email is required')
  })

  // What the password-reset mail would carry.
  router.get('/__test/reset-token', (ctx) => {
    const email = ctx.query.get('email') ?? ''
    const found = [...store.resetTokens].reverse().find((t) => !email || t.email.toLowerCase() === email.toLowerCase())
    if (!found) throw notFound('No reset token')
    return { token: found.token, email: found.email }
  })

  // What the invitation mail would carry.
  router.get('/__test/invitation-token', (ctx) => {
    const email = (ctx.query.get('email') ?? '').toLowerCase()
    const found = [...store.invitations.values()].reverse().find((i) => !email || i.email.toLowerCase() === email)
    if (!found) throw notFound('No invitation')
    return { token: found.token, id: found.id, email: found.email }
  })

  // { fail: true, error?, instanceId? } makes pushes fail; { fail: false } lets them through again.
  router.post('/__test/push-failure', async (ctx) => {
    const body = await ctx.body()
    const fail = bool(body, 'fail') ?? true
    pushes.set(fail ? { error: str(body, 'error'), instanceId: str(body, 'instanceId') ?? null } : null)
    return { fail }
  })
}

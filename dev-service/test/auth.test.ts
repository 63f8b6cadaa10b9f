import type * as crypto from 'node:crypto'
import { describe, expect, it, vi } from 'vitest'
import { redactUrl } from '../src/app.js'
import { call, seedUsers, useService } from './helpers.js'

// Counts the password hashings of the service, which otherwise run as they are; a `gate` holds back the next one.
const hashings = vi.hoisted(() => ({ count: 0, gate: undefined as Promise<void> | undefined }))
vi.mock('node:crypto', async (importOriginal) => {
  const actual = await importOriginal<typeof crypto>()
  const scrypt = (...args: Parameters<typeof actual.scrypt>) => {
    hashings.count++
    const gate = hashings.gate
    hashings.gate = undefined
    const run = () => (actual.scrypt as (...a: unknown[]) => void)(...args)
    if (gate) void gate.then(run)
    else run()
  }
  return { ...actual, scrypt }
})

let base: string

useService((b) => (base = b))

const register = (email = 'ada@example.test', password = 'correct-horse', name = 'Ada') =>
  call(base, '/api/auth/register', { body: { email, password, name } })

describe('registration and sign-in', () => {
  it('registers, answers a token and a session cookie, and makes a personal workspace', async () => {
    const res = await register()
    expect(res.status).toBe(200)
    expect(res.body.user).toMatchObject({ email: 'ada@example.test', name: 'Ada', isAdmin: false })
    expect(typeof res.body.user.id).toBe('string')
    expect(res.body.token).toMatch(/^[A-Za-z0-9_-]{40,}$/)
    const cookie = res.headers.get('set-cookie')!
    expect(cookie).toContain(`larkwheel_session=${res.body.token}`)
    expect(cookie).toMatch(/HttpOnly/)
    expect(cookie).toMatch(/SameSite=Lax/)

    const workspaces = await call(base, '/api/workspaces', { token: res.body.token })
    expect(workspaces.body).toEqual([expect.objectContaining({ personal: true, role: 'owner', memberCount: 1 })])
  })

  it.each([
    [{ email: 'not-an-address', password: 'long-enough', name: 'A' }, 400],
    [{ email: 'b@example.test', password: 'short', name: 'B' }, 400],
    [{ email: 'b@example.test', password: 'long-enough', name: '' }, 400],
  ])('refuses a bad registration %j with %i', async (body, status) => {
    expect((await call(base, '/api/auth/register', { body })).status).toBe(status)
  })

  it('refuses a second account for the same address (any letter case) with 409', async () => {
    await register()
    const res = await register('ADA@example.test')
    expect(res.status).toBe(409)
    expect(res.body.statusMessage).toBeTruthy()
  })

  it('signs in with the right password only', async () => {
    await register()
    const ok = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'correct-horse' } })
    expect(ok.status).toBe(200)
    expect(ok.body).toMatchObject({ user: { email: 'ada@example.test' }, consent: { analytics: false, ads: false } })
    const bad = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'wrong-horse' } })
    expect(bad.status).toBe(401)
    expect(bad.body.statusMessage).toBe('Invalid email or password')
    const unknown = await call(base, '/api/auth/login', { body: { email: 'nobody@example.test', password: 'x' } })
    expect(unknown.status).toBe(401)
  })

  it('checks a password for an unknown address as for a known one, so the answer time tells no account apart', async () => {
    await register()
    const hashingsOf = async (email: string) => {
      const before = hashings.count
      const res = await call(base, '/api/auth/login', { body: { email, password: 'wrong-horse' } })
      expect(res.body.statusMessage).toBe('Invalid email or password')
      return hashings.count - before
    }
    expect(await hashingsOf('ada@example.test')).toBe(1)
    expect(await hashingsOf('nobody@example.test')).toBe(1)
  })
})

describe('who is asking', () => {
  it('answers me with user and consent, 401 without or with a bad credential', async () => {
    const { body } = await register()
    const me = await call(base, '/api/auth/me', { token: body.token })
    expect(me.body).toEqual({ user: body.user, consent: { analytics: false, ads: false } })
    expect((await call(base, '/api/auth/me')).status).toBe(401)
    expect((await call(base, '/api/auth/me', { token: 'forged' })).status).toBe(401)
    expect((await call(base, '/api/auth/me', { headers: { Authorization: 'Basic abc' } })).status).toBe(401)
  })

  it('signs in by the session cookie', async () => {
    const { body } = await register()
    const me = await call(base, '/api/auth/me', { headers: { Cookie: `other=1; larkwheel_session=${body.token}` } })
    expect(me.status).toBe(200)
  })

  it('does not take ?token= outside the event stream', async () => {
    const { body } = await register()
    expect((await call(base, `/api/auth/me?token=${body.token}`)).status).toBe(401)
  })

  it('logout revokes the token and clears the cookie; every endpoint then answers 401', async () => {
    const { body } = await register()
    const out = await call(base, '/api/auth/logout', { method: 'POST', token: body.token })
    expect(out.status).toBe(200)
    expect(out.headers.get('set-cookie')).toMatch(/larkwheel_session=;.*Max-Age=0/)
    for (const path of ['/api/auth/me', '/api/time-entries/current', '/api/workspaces', '/api/feature-flags']) {
      expect((await call(base, path, { token: body.token })).status, path).toBe(401)
    }
  })

  it('a logout without a session still succeeds', async () => {
    expect((await call(base, '/api/auth/logout', { method: 'POST' })).status).toBe(200)
  })
})

describe('profile, password and consent', () => {
  it('updates the profile; an address in use is a 409', async () => {
    const [ada, bob] = await seedUsers(base, 'ada@example.test', 'bob@example.test')
    const res = await call(base, '/api/auth/me', { method: 'PUT', token: ada!.token, body: { name: 'Ada L.', email: 'ada.l@example.test' } })
    expect(res.body.user).toMatchObject({ name: 'Ada L.', email: 'ada.l@example.test' })
    const taken = await call(base, '/api/auth/me', { method: 'PUT', token: ada!.token, body: { name: 'Ada', email: bob!.email } })
    expect(taken.status).toBe(409)
  })

  it('changes the password: a new token works, the old one and other sessions are revoked', async () => {
    const { body } = await register()
    const other = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'correct-horse' } })
    const wrong = await call(base, '/api/auth/password', { method: 'PUT', token: body.token, body: { currentPassword: 'nope-nope', newPassword: 'battery-staple' } })
    expect(wrong.status).toBe(400)
    const res = await call(base, '/api/auth/password', { method: 'PUT', token: body.token, body: { currentPassword: 'correct-horse', newPassword: 'battery-staple' } })
    expect(res.status).toBe(200)
    expect(res.body.token).not.toBe(body.token)
    expect((await call(base, '/api/auth/me', { token: res.body.token })).status).toBe(200)
    expect((await call(base, '/api/auth/me', { token: body.token })).status).toBe(401)
    expect((await call(base, '/api/auth/me', { token: other.body.token })).status).toBe(401)
    const login = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'battery-staple' } })
    expect(login.status).toBe(200)
  })

  it('a sign-in whose old password is still being checked when the password changes is refused', async () => {
    const { body } = await register()
    let release!: () => void
    hashings.gate = new Promise((resolve) => (release = resolve))
    const login = call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'correct-horse' } })
    await vi.waitFor(() => expect(hashings.gate).toBeUndefined())
    const changed = await call(base, '/api/auth/password', { method: 'PUT', token: body.token, body: { currentPassword: 'correct-horse', newPassword: 'battery-staple' } })
    expect(changed.status).toBe(200)
    release()
    expect((await login).status).toBe(401)
  })

  it('stores consent and answers it with me and at sign-in', async () => {
    const { body } = await register()
    await call(base, '/api/auth/consent', { method: 'PUT', token: body.token, body: { analytics: true, ads: false } })
    expect((await call(base, '/api/auth/me', { token: body.token })).body.consent).toEqual({ analytics: true, ads: false })
    const login = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'correct-horse' } })
    expect(login.body.consent).toEqual({ analytics: true, ads: false })
  })
})

describe('password reset', () => {
  it('answers the same for known and unknown addresses; the token only reaches the test control', async () => {
    const { body } = await register()
    const known = await call(base, '/api/auth/forgot-password', { body: { email: 'ada@example.test' } })
    const unknown = await call(base, '/api/auth/forgot-password', { body: { email: 'nobody@example.test' } })
    expect(known.status).toBe(200)
    expect(unknown.status).toBe(200)
    expect(known.body).toEqual(unknown.body)
    expect(JSON.stringify(known.body)).not.toMatch(/token/)

    const { body: reset } = await call(base, '/__test/reset-token?email=ada@example.test')
    const done = await call(base, '/api/auth/reset-password', { body: { token: reset.token, password: 'brand-new-pass' } })
    expect(done.status).toBe(204)
    expect((await call(base, '/api/auth/me', { token: body.token })).status).toBe(401)
    expect((await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'brand-new-pass' } })).status).toBe(200)
    const again = await call(base, '/api/auth/reset-password', { body: { token: reset.token, password: 'another-pass' } })
    expect(again.status).toBe(400)
    expect(again.body.statusMessage).toMatch(/invalid or has expired/)
  })

  it('a password change ends the reset link sent before it', async () => {
    const { body } = await register()
    await call(base, '/api/auth/forgot-password', { body: { email: 'ada@example.test' } })
    const { body: reset } = await call(base, '/__test/reset-token?email=ada@example.test')
    await call(base, '/api/auth/password', { method: 'PUT', token: body.token, body: { currentPassword: 'correct-horse', newPassword: 'battery-staple' } })
    const res = await call(base, '/api/auth/reset-password', { body: { token: reset.token, password: 'brand-new-pass' } })
    expect(res.status).toBe(400)
    expect((await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'battery-staple' } })).status).toBe(200)
  })

  it('refuses an expired reset token', async () => {
    await register()
    await call(base, '/__test/clock', { body: { now: '2030-01-01T10:00:00Z' } })
    await call(base, '/api/auth/forgot-password', { body: { email: 'ada@example.test' } })
    const { body: reset } = await call(base, '/__test/reset-token')
    await call(base, '/__test/clock', { body: { now: '2030-01-01T11:00:01Z' } })
    expect((await call(base, '/api/auth/reset-password', { body: { token: reset.token, password: 'brand-new-pass' } })).status).toBe(400)
  })
})

describe('feature flags', () => {
  it('answers the flag map, also with a stale workspace id', async () => {
    const [ada] = await seedUsers(base, 'ada@example.test')
    const flags = await call(base, '/api/feature-flags', { token: ada!.token, workspace: 'ws_gone' })
    expect(flags.status).toBe(200)
    expect(flags.body).toEqual({ 'bug-report': true })
    expect((await call(base, '/api/feature-flags')).status).toBe(401)
  })
})

describe('logging', () => {
  it.each([
    ['/api/time-entries/stream?token=abc.def', '/api/time-entries/stream?token=[redacted]'],
    ['/x?a=1&token=secret&b=2', '/x?a=1&token=[redacted]&b=2'],
    ['/x?TOKEN=secret', '/x?TOKEN=[redacted]'],
    ['/api/projects', '/api/projects'],
  ])('strips tokens from %s', (url, logged) => {
    expect(redactUrl(url)).toBe(logged)
  })
})

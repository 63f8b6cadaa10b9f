import { flushPromises } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { useAuth } from './auth'
import { authGuard } from './auth-guard'
import { installFakeShellWithToken } from './testing/fake-shell'
import { deferred, fakeService } from './testing/fake-service'
import type { ScriptedAnswer } from './testing/fake-fetch'

const member = { id: 'u1', name: 'Ada', email: 'a@b.c', isAdmin: false }
const to = (path: string) => ({ path }) as RouteLocationNormalized

describe('authGuard', () => {
  it('asks for the user once per page load and for the flags on every navigation', async () => {
    const service = fakeService({
      'GET /api/auth/me': { status: 200, body: { user: member, consent: { analytics: false, ads: false } } },
      'GET /api/feature-flags': { status: 200, body: {} },
    })
    expect(await authGuard(to('/admin'))).toBe('/')
    expect(await authGuard(to('/projects'))).toBe(true)
    expect(await authGuard(to('/login'))).toBe('/')
    expect(service.calls()).toEqual(['GET /api/auth/me', 'GET /api/feature-flags', 'GET /api/feature-flags', 'GET /api/feature-flags'])
  })

  it('after a failed user fetch stays signed out without asking again', async () => {
    const service = fakeService({ 'GET /api/auth/me': 'network' })
    expect(await authGuard(to('/widget'))).toBe('/login')
    expect(await authGuard(to('/reports'))).toBe('/login')
    expect(await authGuard(to('/invite/abc'))).toBe(true)
    // The one fetch is retried once by apiFetch; no later navigation asks again.
    expect(service.calls()).toEqual(['GET /api/auth/me', 'GET /api/auth/me'])
  })
})

describe('authGuard with a service that keeps its answer', () => {
  afterEach(() => vi.useRealTimers())

  // The window stays blank for at most 5 s while the session check is out: written out, so that a changed
  // wait fails here.
  const WAIT_MS = 5_000

  /** The first navigation, with the service's answer to the session check held until the test gives it. */
  async function firstNavigationWhileUnanswered(inShell: boolean, path = '/') {
    vi.useFakeTimers()
    if (inShell) installFakeShellWithToken('t0ken')
    const answer = deferred<ScriptedAnswer>()
    fakeService({ 'GET /api/auth/me': () => answer.promise, 'GET /api/feature-flags': { status: 200, body: {} } })
    const decided = authGuard(to(path))
    await vi.advanceTimersByTimeAsync(WAIT_MS)
    return { decision: await decided, answer }
  }

  it.each([true, false])('decides the first route at 5 s, not a millisecond before (in the shell: %s)', async (inShell) => {
    vi.useFakeTimers()
    if (inShell) installFakeShellWithToken('t0ken')
    fakeService({ 'GET /api/auth/me': () => new Promise<ScriptedAnswer>(() => {}), 'GET /api/feature-flags': { status: 200, body: {} } })
    let decided = false
    void authGuard(to('/')).then(() => (decided = true))
    await vi.advanceTimersByTimeAsync(WAIT_MS - 1)
    expect([decided, useAuth().unanswered.value]).toEqual([false, false])
    await vi.advanceTimersByTimeAsync(1)
    expect([decided, useAuth().unanswered.value]).toEqual([true, true])
  })

  it.each([
    ['in the shell with a token, draws the signed-in frame', true, true],
    ['in a browser, where nothing says who is signed in, sends to the sign-in page', false, '/login'],
  ])('after the wait %s', async (_, inShell, decision) => {
    const first = await firstNavigationWhileUnanswered(inShell)
    expect(first.decision).toBe(decision)
    expect(useAuth().unanswered.value).toBe(true)
  })

  it.each([
    ['a user, who is then signed in', { status: 200, body: { user: member } }, member],
    ['no session, which then counts as signed out', { status: 401 }, null],
  ])('takes a late answer naming %s', async (_, late, user) => {
    const { answer } = await firstNavigationWhileUnanswered(true)
    answer.resolve(late as ScriptedAnswer)
    await flushPromises()
    const auth = useAuth()
    expect([auth.user.value, auth.unanswered.value, auth.loading.value]).toEqual([user, false, false])
    expect(await authGuard(to('/'))).toBe(user ? true : '/login')
  })

  it('asks only once while the answer is out', async () => {
    const { decision } = await firstNavigationWhileUnanswered(true)
    expect(decision).toBe(true)
    const service = fakeService({})
    expect(await authGuard(to('/reports'))).toBe(true)
    expect(service.calls()).toEqual([])
  })
})

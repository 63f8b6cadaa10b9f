import { describe, expect, it } from 'vitest'
import type { RouteLocationNormalized } from 'vue-router'
import { authGuard } from './auth-guard'
import { fakeService } from './testing/fake-service'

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

import { beforeEach, describe, expect, it } from 'vitest'
import { call, seed, useService, type SeededUser } from './helpers.js'

let base: string
let root: SeededUser
let ada: SeededUser

useService((b) => (base = b))
beforeEach(async () => {
  ;[root, ada] = (await seed(base, { users: [{ email: 'root@example.test', isAdmin: true, name: 'Root' }, { email: 'ada@example.test', name: 'Ada' }] }))
    .users as [SeededUser, SeededUser]
})

const req = (user: SeededUser, method: string, path: string, body?: unknown, workspace?: string) =>
  call(base, path, { token: user.token, method, body, workspace })

describe('administration', () => {
  it.each([
    ['GET', '/api/admin/feature-flags'],
    ['PUT', '/api/admin/feature-flags/flag_1'],
    ['GET', '/api/admin/feature-flags/flag_1/overrides'],
    ['POST', '/api/admin/feature-flags/flag_1/overrides'],
    ['DELETE', '/api/admin/feature-flags/flag_1/overrides/ovr_1'],
    ['GET', '/api/admin/bug-reports'],
  ])('%s %s is for administrators only', async (method, path) => {
    const body = method === 'PUT' || method === 'POST' ? { enabled: false } : undefined
    expect((await req(ada, method, path, body)).status).toBe(403)
  })

  it('switches a flag, rolls it out and overrides it per user and per workspace', async () => {
    const flags = (await req(root, 'GET', '/api/admin/feature-flags')).body
    const flag = flags.find((f: any) => f.key === 'bug-report')
    expect(flag).toMatchObject({ enabled: true, rolloutPercentage: 100, overrideCount: 0 })
    const flagsOf = async (user: SeededUser, workspace?: string) => (await req(user, 'GET', '/api/feature-flags', undefined, workspace)).body['bug-report']

    await req(root, 'PUT', `/api/admin/feature-flags/${flag.id}`, { enabled: true, rolloutPercentage: 0 })
    expect(await flagsOf(ada)).toBe(false)
    const byUser = await req(root, 'POST', `/api/admin/feature-flags/${flag.id}/overrides`, { userId: ada.id, enabled: true })
    expect(byUser.body).toEqual({ id: expect.any(String), userId: ada.id, enabled: true })
    expect(await flagsOf(ada)).toBe(true)
    expect(await flagsOf(root)).toBe(false)
    await req(root, 'POST', `/api/admin/feature-flags/${flag.id}/overrides`, { workspaceId: root.workspaceId, enabled: true })
    expect(await flagsOf(root)).toBe(true)
    expect((await req(root, 'GET', `/api/admin/feature-flags/${flag.id}/overrides`)).body).toHaveLength(2)
    expect((await req(root, 'POST', `/api/admin/feature-flags/${flag.id}/overrides`, { enabled: true })).status).toBe(400)
    expect((await req(root, 'DELETE', `/api/admin/feature-flags/${flag.id}/overrides/${byUser.body.id}`)).status).toBe(204)
    expect(await flagsOf(ada)).toBe(false)
    await req(root, 'PUT', `/api/admin/feature-flags/${flag.id}`, { enabled: false, rolloutPercentage: 100 })
    expect((await req(root, 'GET', '/api/admin/feature-flags')).body[0]).toMatchObject({ enabled: false, overrideCount: 1 })
  })

  it('takes bug reports from any user and lists them for administrators, newest first', async () => {
    expect((await req(ada, 'POST', '/api/bug-reports', { description: '', pageUrl: '/' })).status).toBe(400)
    await req(ada, 'POST', '/api/bug-reports', { description: 'First', pageUrl: 'http://x/a', claritySessionUrl: null })
    await req(ada, 'POST', '/api/bug-reports', { description: 'Second', pageUrl: 'http://x/b', claritySessionUrl: 'https://clarity.example/s/1' })
    const list = (await req(root, 'GET', '/api/admin/bug-reports')).body
    expect(list.map((r: any) => r.description)).toEqual(['Second', 'First'])
    expect(list[0]).toEqual({
      id: expect.any(String),
      userName: 'Ada',
      userEmail: 'ada@example.test',
      description: 'Second',
      pageUrl: 'http://x/b',
      claritySessionUrl: 'https://clarity.example/s/1',
      createdAt: expect.any(String),
    })
  })

  it.each([
    [0, 400],
    [2001, 400],
    [1, 201],
    [2000, 201],
  ])('a bug report of %i characters answers %i', async (length, status) => {
    const description = 'x'.repeat(length)
    expect((await req(ada, 'POST', '/api/bug-reports', { description, pageUrl: 'http://x/' })).status).toBe(status)
  })

  it.each([
    // [user override, workspace override, flag enabled, rollout, expected]
    [false, true, true, 100, false],
    [true, false, false, 0, true],
    [undefined, true, false, 0, true],
    [undefined, false, true, 100, false],
    [undefined, undefined, false, 100, false],
    [undefined, undefined, true, 100, true],
    [undefined, undefined, true, 0, false],
  ])('user override %s, workspace override %s, enabled %s at %i%% gives %s', async (byUser, byWorkspace, enabled, rolloutPercentage, expected) => {
    const flag = (await req(root, 'GET', '/api/admin/feature-flags')).body.find((f: any) => f.key === 'bug-report')
    await req(root, 'PUT', `/api/admin/feature-flags/${flag.id}`, { enabled, rolloutPercentage })
    if (byUser !== undefined) await req(root, 'POST', `/api/admin/feature-flags/${flag.id}/overrides`, { userId: ada.id, enabled: byUser })
    if (byWorkspace !== undefined)
      await req(root, 'POST', `/api/admin/feature-flags/${flag.id}/overrides`, { workspaceId: ada.workspaceId, enabled: byWorkspace })
    expect((await req(ada, 'GET', '/api/feature-flags')).body['bug-report']).toBe(expected)
  })

  it('refuses a rollout outside 0 to 100 or not whole, and keeps the old one', async () => {
    const flag = (await req(root, 'GET', '/api/admin/feature-flags')).body.find((f: any) => f.key === 'bug-report')
    for (const rolloutPercentage of [101, -1, 50.5, '50']) {
      expect((await req(root, 'PUT', `/api/admin/feature-flags/${flag.id}`, { rolloutPercentage })).status).toBe(400)
    }
    expect((await req(root, 'GET', '/api/admin/feature-flags')).body[0].rolloutPercentage).toBe(100)
  })
})

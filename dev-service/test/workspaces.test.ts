import { beforeEach, describe, expect, it } from 'vitest'
import { call, seed, useService, type SeededUser } from './helpers.js'

let base: string
let owner: SeededUser
let admin: SeededUser
let member: SeededUser
let viewer: SeededUser
let outsider: SeededUser
let team: string

useService((b) => (base = b))
beforeEach(async () => {
  const result = await seed(base, {
    users: ['owner', 'admin', 'member', 'viewer', 'outsider'].map((n) => ({ email: `${n}@example.test`, name: n })),
    workspaces: [
      {
        name: 'Team',
        slug: 'team',
        owner: 'owner@example.test',
        members: [
          { email: 'admin@example.test', role: 'admin' },
          { email: 'member@example.test', role: 'member' },
          { email: 'viewer@example.test', role: 'viewer' },
        ],
      },
    ],
  })
  ;[owner, admin, member, viewer, outsider] = result.users as [SeededUser, SeededUser, SeededUser, SeededUser, SeededUser]
  team = result.workspaces[0]!.id
  // Five password hashes: slow on a busy machine, and a seed cut short would spill into the next test.
}, 30_000)

const req = (user: SeededUser, method: string, path: string, body?: unknown, workspace?: string) =>
  call(base, path, { token: user.token, method, body, workspace })

describe('workspace list and header', () => {
  it('lists the personal workspace first, with role and member count', async () => {
    const res = await req(member, 'GET', '/api/workspaces')
    expect(res.body).toEqual([
      expect.objectContaining({ id: member.workspaceId, personal: true, role: 'owner', memberCount: 1, currency: 'CZK' }),
      { id: team, name: 'Team', slug: 'team', description: null, personal: false, role: 'member', memberCount: 4, currency: 'CZK' },
    ])
  })

  it.each([
    ['/api/workspaces', 200],
    ['/api/auth/me', 200],
    ['/api/feature-flags', 200],
    ['/api/time-entries/current', 200],
    ['/api/projects', 403],
    ['/api/tags', 403],
    ['/api/time-entries', 403],
    ['/api/goals/progress', 403],
  ])('with a workspace header the caller does not belong to, %s answers %i', async (path, status) => {
    expect((await req(outsider, 'GET', path, undefined, team)).status).toBe(status)
    expect((await req(outsider, 'GET', path, undefined, 'ws_stale')).status).toBe(status)
  })

  it("keeps each workspace's records apart: another workspace's project is a 404", async () => {
    const made = await req(owner, 'POST', '/api/projects', { name: 'Team project' }, team)
    expect(made.status).toBe(201)
    expect((await req(member, 'GET', `/api/projects/${made.body.id}`, undefined, team)).status).toBe(200)
    expect((await req(member, 'GET', `/api/projects/${made.body.id}`)).status).toBe(404)
    expect((await req(outsider, 'GET', `/api/projects/${made.body.id}`)).status).toBe(404)
    expect((await req(member, 'GET', '/api/projects')).body).toEqual([])
  })
})

type Who = 'owner' | 'admin' | 'member' | 'viewer' | 'outsider'
// Weakest first: what an owner does last (deleting the workspace) must not spoil the other calls.
const WHO: Who[] = ['outsider', 'viewer', 'member', 'admin', 'owner']

describe('rights', () => {
  // One row per request: the status for a non-member, viewer, member, admin and owner.
  it.each<[string, string, (ids: Record<string, string>) => string, unknown, number[]]>([
    ['rename', 'PUT', (ids) => `/api/workspaces/${ids.team}`, { name: 'Renamed' }, [404, 403, 403, 200, 200]],
    ['set the currency', 'PUT', (ids) => `/api/workspaces/${ids.team}`, { currency: 'EUR' }, [404, 403, 403, 200, 200]],
    ['delete the workspace', 'DELETE', (ids) => `/api/workspaces/${ids.team}`, undefined, [404, 403, 403, 403, 204]],
    ['read default rates', 'GET', (ids) => `/api/workspaces/${ids.team}/rates`, undefined, [404, 200, 200, 200, 200]],
    ['add a default rate', 'POST', (ids) => `/api/workspaces/${ids.team}/rates`, { rate: 100, effectiveFrom: '2030-01-01' }, [404, 403, 403, 201, 201]],
    ['delete a default rate', 'DELETE', (ids) => `/api/workspaces/${ids.team}/rates/${ids.rate}`, undefined, [404, 403, 403, 204, 204]],
    ['list members', 'GET', (ids) => `/api/workspaces/${ids.team}/members`, undefined, [404, 200, 200, 200, 200]],
    ['change a role', 'PUT', (ids) => `/api/workspaces/${ids.team}/members/${ids.member}`, { role: 'viewer' }, [404, 403, 403, 403, 200]],
    ['remove a member', 'DELETE', (ids) => `/api/workspaces/${ids.team}/members/${ids.viewer}`, undefined, [404, 403, 403, 403, 204]],
    ['list invitations', 'GET', (ids) => `/api/workspaces/${ids.team}/invitations`, undefined, [404, 403, 403, 200, 200]],
    ['invite', 'POST', (ids) => `/api/workspaces/${ids.team}/invitations`, { email: 'new@example.test', role: 'member' }, [404, 403, 403, 201, 201]],
    ['cancel an invitation', 'DELETE', (ids) => `/api/workspaces/${ids.team}/invitations/${ids.invitation}`, undefined, [404, 403, 403, 204, 204]],
    ['read the team overview', 'GET', (ids) => `/api/workspaces/${ids.team}/dashboard`, undefined, [404, 200, 200, 200, 200]],
  ])('%s: each role gets its status, and a refusal changes nothing', async (_what, method, path, body, statuses) => {
    // Everything an owner can see of the team workspace.
    const snapshot = () =>
      Promise.all(
        ['/api/workspaces', `/api/workspaces/${team}/members`, `/api/workspaces/${team}/invitations`, `/api/workspaces/${team}/rates`].map(
          async (p) => (await req(owner, 'GET', p)).body,
        ),
      )
    const answered: Record<string, number> = {}
    for (const who of WHO) {
      const rate = await req(owner, 'POST', `/api/workspaces/${team}/rates`, { rate: 15000, effectiveFrom: '2030-01-01' })
      const invitation = await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: `later-${who}@example.test`, role: 'viewer' })
      const ids = { team, rate: rate.body.id, invitation: invitation.body.id, member: member.id, viewer: viewer.id }
      const before = await snapshot()
      const status = (await req({ owner, admin, member, viewer, outsider }[who], method, path(ids), body)).status
      answered[who] = status
      if (status >= 400) expect(await snapshot(), `${who} changed something`).toEqual(before)
    }
    expect(answered).toEqual(Object.fromEntries(WHO.map((who, i) => [who, statuses[i]])))
  })
})

describe('the workspace a change acts in', () => {
  // The owner's own second team is what the app still names in X-Workspace-Id after a switch: the path decides.
  it.each<[string, string, (ws: string) => string, unknown, (ws: string) => string]>([
    ['a default rate', 'POST', (ws) => `/api/workspaces/${ws}/rates`, { rate: 100, effectiveFrom: '2030-01-01' }, (ws) => `/api/workspaces/${ws}/rates`],
    ['an invitation', 'POST', (ws) => `/api/workspaces/${ws}/invitations`, { email: 'new@example.test', role: 'member' }, (ws) => `/api/workspaces/${ws}/invitations`],
    ['a role', 'PUT', (ws) => `/api/workspaces/${ws}/members/${member.id}`, { role: 'viewer' }, (ws) => `/api/workspaces/${ws}/members`],
  ])('%s lands in the workspace of the path, whatever the header names', async (_what, method, path, body, read) => {
    const { workspaces } = await seed(base, {
      workspaces: [{ name: 'Other', owner: 'owner@example.test', members: [{ email: 'member@example.test', role: 'member' }] }],
    })
    const other = workspaces[0]!.id
    const before = (await req(owner, 'GET', read(other), undefined, other)).body
    expect((await req(owner, method, path(team), body, other)).status).toBeLessThan(300)
    expect((await req(owner, 'GET', read(other), undefined, other)).body).toEqual(before)
    expect((await req(owner, 'GET', read(team), undefined, team)).body).not.toEqual(before)
    expect((await req(outsider, method, path(team), body, outsider.workspaceId)).status).toBe(404)
  })
})

describe('roles', () => {
  it.each([
    ['owner', 201],
    ['admin', 201],
    ['member', 403],
    ['viewer', 403],
  ])('%s creating a project or a tag answers %i', async (who, status) => {
    const user = { owner, admin, member, viewer }[who as 'owner']!
    expect((await req(user, 'POST', '/api/projects', { name: `P ${who}` }, team)).status).toBe(status)
    expect((await req(user, 'POST', '/api/tags', { name: `t ${who}`, color: '#112233' }, team)).status).toBe(status)
  })

  it('a viewer cannot track time; a member can', async () => {
    expect((await req(viewer, 'POST', '/api/time-entries/start', {}, team)).status).toBe(403)
    expect((await req(member, 'POST', '/api/time-entries/start', {}, team)).status).toBe(201)
  })

  it("an admin may read a member's entries, a member may not read another's; nobody may change them", async () => {
    const started = await req(member, 'POST', '/api/time-entries/start', { description: 'x' }, team)
    await req(member, 'POST', '/api/time-entries/stop')
    const byAdmin = await req(admin, 'GET', `/api/time-entries?memberId=${member.id}`, undefined, team)
    expect(byAdmin.body.total).toBe(1)
    expect((await req(viewer, 'GET', `/api/time-entries?memberId=${member.id}`, undefined, team)).status).toBe(403)
    expect((await req(admin, 'PUT', `/api/time-entries/${started.body.id}`, { description: 'y' }, team)).status).toBe(403)
    expect((await req(owner, 'DELETE', `/api/time-entries/${started.body.id}`, undefined, team)).status).toBe(403)
  })

  it('only an owner deletes a workspace; a personal one cannot be deleted', async () => {
    expect((await req(admin, 'DELETE', `/api/workspaces/${team}`)).status).toBe(403)
    expect((await req(owner, 'DELETE', `/api/workspaces/${owner.workspaceId}`)).status).toBe(400)
    expect((await req(owner, 'DELETE', `/api/workspaces/${team}`)).status).toBe(204)
    expect((await req(member, 'GET', '/api/workspaces')).body).toHaveLength(1)
    expect((await req(outsider, 'DELETE', `/api/workspaces/${member.workspaceId}`)).status).toBe(404)
  })
})

describe('members', () => {
  it('lists members with names, addresses and roles', async () => {
    const res = await req(viewer, 'GET', `/api/workspaces/${team}/members`)
    expect(res.body).toContainEqual({ userId: admin.id, userName: 'admin', userEmail: 'admin@example.test', role: 'admin' })
    expect(res.body).toHaveLength(4)
  })

  it.each([
    ['owner', 400],
    ['boss', 400],
    ['admin', 200],
    ['viewer', 200],
  ])('making a member %s answers %i', async (role, status) => {
    expect((await req(owner, 'PUT', `/api/workspaces/${team}/members/${member.id}`, { role })).status).toBe(status)
    const listed = (await req(owner, 'GET', `/api/workspaces/${team}/members`)).body.find((m: any) => m.userId === member.id)
    expect(listed.role).toBe(status === 200 ? role : 'member')
  })

  it('the last owner can be neither demoted nor removed', async () => {
    expect((await req(owner, 'PUT', `/api/workspaces/${team}/members/${owner.id}`, { role: 'admin' })).status).toBe(409)
    expect((await req(owner, 'DELETE', `/api/workspaces/${team}/members/${owner.id}`)).status).toBe(409)
    expect((await req(owner, 'GET', `/api/workspaces/${team}/members`)).body).toContainEqual(expect.objectContaining({ userId: owner.id, role: 'owner' }))
  })

  it('one of two owners may be demoted and removed', async () => {
    const { workspaces } = await seed(base, {
      workspaces: [{ name: 'Two owners', owner: 'owner@example.test', members: [{ email: 'admin@example.test', role: 'owner' }] }],
    })
    const two = workspaces[0]!.id
    expect((await req(owner, 'PUT', `/api/workspaces/${two}/members/${admin.id}`, { role: 'member' })).status).toBe(200)
    expect((await req(owner, 'DELETE', `/api/workspaces/${two}/members/${admin.id}`)).status).toBe(204)
    expect((await req(admin, 'GET', `/api/workspaces/${two}/members`)).status).toBe(404)
  })

  it('a removed member loses access to the workspace', async () => {
    expect((await req(owner, 'DELETE', `/api/workspaces/${team}/members/${viewer.id}`)).status).toBe(204)
    expect((await req(viewer, 'GET', '/api/projects', undefined, team)).status).toBe(403)
    expect((await req(owner, 'GET', `/api/workspaces/${team}/members`)).body).toHaveLength(3)
  })
})

describe('invitations', () => {
  it('invites, previews publicly, and lets only the invited address accept', async () => {
    expect((await req(member, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'member' })).status).toBe(403)
    const sent = await req(admin, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'admin' })
    expect(sent.status).toBe(201)
    expect(sent.body).not.toHaveProperty('token')
    const list = await req(owner, 'GET', `/api/workspaces/${team}/invitations`)
    expect(list.body).toEqual([{ id: sent.body.id, email: 'outsider@example.test', role: 'admin', expiresAt: expect.any(String) }])

    const { body: mail } = await call(base, '/__test/invitation-token?email=outsider@example.test')
    const preview = await call(base, `/api/invitations/${encodeURIComponent(mail.token)}`)
    expect(preview.body).toMatchObject({ email: 'outsider@example.test', role: 'admin', status: 'pending', workspaceName: 'Team', inviterName: 'admin' })
    expect((await call(base, '/api/invitations/unknown-token')).status).toBe(404)

    expect((await req(member, 'POST', '/api/invitations/accept', { token: mail.token })).status).toBe(403)
    const accepted = await req(outsider, 'POST', '/api/invitations/accept', { token: mail.token })
    expect(accepted.body).toEqual({ workspaceId: team, workspaceName: 'Team' })
    expect((await req(outsider, 'GET', '/api/projects', undefined, team)).status).toBe(200)
    expect((await call(base, `/api/invitations/${mail.token}`)).body.status).toBe('accepted')
  })

  it('answers 410 for an expired invitation and 404 for a cancelled one', async () => {
    await call(base, '/__test/clock', { body: { now: '2030-01-01T00:00:00Z' } })
    await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'viewer' })
    const { body: mail } = await call(base, '/__test/invitation-token')
    await call(base, '/__test/clock', { body: { now: '2030-01-09T00:00:00Z' } })
    expect((await req(outsider, 'POST', '/api/invitations/accept', { token: mail.token })).status).toBe(410)

    const again = await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'viewer' })
    const { body: second } = await call(base, '/__test/invitation-token')
    expect((await req(owner, 'DELETE', `/api/workspaces/${team}/invitations/${again.body.id}`)).status).toBe(204)
    expect((await call(base, `/api/invitations/${second.token}`)).status).toBe(404)
  })

  it('a declined invitation cannot be accepted afterwards', async () => {
    await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'member' })
    const { body: mail } = await call(base, '/__test/invitation-token')
    expect((await req(outsider, 'POST', '/api/invitations/decline', { token: mail.token })).status).toBe(200)
    expect((await req(outsider, 'POST', '/api/invitations/accept', { token: mail.token })).status).toBe(409)
  })
})

describe('answering an invitation', () => {
  // Sent to the outsider's address in other letter case; answered by the outsider or by someone else.
  it.each([
    ['accept', 'outsider', 200, 'accepted'],
    ['decline', 'outsider', 200, 'declined'],
    ['accept', 'member', 403, 'pending'],
    ['decline', 'member', 403, 'pending'],
  ] as const)('%s by the %s answers %i and leaves it %s', async (action, who, status, state) => {
    await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: 'Outsider@Example.TEST', role: 'member' })
    const { body: mail } = await call(base, '/__test/invitation-token')
    expect((await req({ outsider, member }[who], 'POST', `/api/invitations/${action}`, { token: mail.token })).status).toBe(status)
    expect((await call(base, `/api/invitations/${mail.token}`)).body.status).toBe(state)
    const joined = (await req(outsider, 'GET', '/api/workspaces')).body.some((w: { id: string }) => w.id === team)
    expect(joined).toBe(state === 'accepted')
  })

  it('an invitation is used once', async () => {
    await req(owner, 'POST', `/api/workspaces/${team}/invitations`, { email: 'outsider@example.test', role: 'member' })
    const { body: mail } = await call(base, '/__test/invitation-token')
    expect((await req(outsider, 'POST', '/api/invitations/accept', { token: mail.token })).status).toBe(200)
    expect((await req(outsider, 'POST', '/api/invitations/accept', { token: mail.token })).status).toBe(409)
    expect((await req(outsider, 'POST', '/api/invitations/decline', { token: mail.token })).status).toBe(409)
  })
})

describe('team overview', () => {
  it("adds up the members' time by day, week and month, lists running timers and the month's projects", async () => {
    // Wednesday 2030-01-16, 12:00 in the pinned zone; the week began on Monday the 14th.
    await call(base, '/__test/clock', { body: { now: '2030-01-16T12:00:00' } })
    await seed(base, {
      projects: [{ email: 'owner@example.test', workspace: team, name: 'Site', color: '#112233' }],
      entries: [
        { email: 'owner@example.test', workspace: team, startTime: '2030-01-16T09:00:00', endTime: '2030-01-16T10:30:00', projectName: 'Site' },
        { email: 'member@example.test', workspace: team, startTime: '2030-01-16T11:00:00', description: 'Fixing', projectName: 'Site' },
        { email: 'member@example.test', workspace: team, startTime: '2030-01-14T08:00:00', endTime: '2030-01-14T09:00:00' },
        { email: 'owner@example.test', workspace: team, startTime: '2030-01-02T08:00:00', endTime: '2030-01-02T10:00:00' },
        { email: 'owner@example.test', workspace: team, startTime: '2029-12-31T08:00:00', endTime: '2029-12-31T09:00:00' },
        { email: 'owner@example.test', startTime: '2030-01-16T08:00:00', endTime: '2030-01-16T09:00:00' },
      ],
    })
    const { body } = await req(viewer, 'GET', `/api/workspaces/${team}/dashboard`)
    expect(body).toMatchObject({ hoursToday: 5400 + 3600, hoursWeek: 9000 + 3600, hoursMonth: 9000 + 3600 + 7200 })
    expect(body.memberBreakdown).toContainEqual({ userId: member.id, name: 'member', hoursToday: 3600, hoursWeek: 7200, hoursMonth: 7200, activeTimer: true })
    expect(body.memberBreakdown).toContainEqual({ userId: owner.id, name: 'owner', hoursToday: 5400, hoursWeek: 5400, hoursMonth: 12600, activeTimer: false })
    expect(body.activeTimers).toEqual([
      { userId: member.id, userName: 'member', projectName: 'Site', projectColor: '#112233', description: 'Fixing', startTime: expect.any(String) },
    ])
    expect(body.dailyTrends).toEqual([
      { date: '2030-01-14', total: 3600 },
      { date: '2030-01-16', total: 9000 },
    ])
    expect(body.projectBreakdown).toEqual([
      { projectId: expect.any(String), projectName: 'Site', projectColor: '#112233', memberCount: 2, total: 9000 },
      { projectName: '', projectColor: '', memberCount: 2, total: 10800 },
    ].sort((a, b) => b.total - a.total))
  })
})

describe('create and update', () => {
  it('creates a team workspace owned by the caller; slugs are checked and unique', async () => {
    const made = await req(member, 'POST', '/api/workspaces', { name: 'Side', slug: 'side', description: null })
    expect(made.body).toMatchObject({ name: 'Side', slug: 'side', personal: false, role: 'owner', memberCount: 1 })
    expect((await req(member, 'POST', '/api/workspaces', { name: 'X', slug: 'side' })).status).toBe(409)
    expect((await req(member, 'POST', '/api/workspaces', { name: 'X', slug: 'Bad Slug' })).status).toBe(400)
    const currency = await req(member, 'PUT', `/api/workspaces/${made.body.id}`, { currency: 'EUR' })
    expect(currency.body).toMatchObject({ name: 'Side', currency: 'EUR' })
  })

  it('keeps a history of default rates', async () => {
    const path = `/api/workspaces/${team}/rates`
    const a = await req(owner, 'POST', path, { rate: 15000, effectiveFrom: '2030-01-01' })
    const b = await req(owner, 'POST', path, { rate: 18000, effectiveFrom: '2030-06-01' })
    expect((await req(member, 'POST', path, { rate: 1, effectiveFrom: '2030-01-01' })).status).toBe(403)
    expect((await req(owner, 'POST', path, { rate: 1, effectiveFrom: '2030-13-01' })).status).toBe(400)
    expect((await req(member, 'GET', path)).body).toEqual([b.body, a.body])
    expect((await req(owner, 'DELETE', `${path}/${a.body.id}`)).status).toBe(204)
    expect((await req(owner, 'GET', path)).body).toEqual([b.body])
  })
})

describe('projects and tags', () => {
  it('deleting a project or a tag cascades: entries lose them, goals and tag rates go', async () => {
    const { projects, tags, entries } = await seed(base, {
      projects: [{ email: 'owner@example.test', name: 'Site' }],
      tags: [{ email: 'owner@example.test', name: 'bug' }, { email: 'owner@example.test', name: 'ops' }],
      entries: [
        { email: 'owner@example.test', startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z', projectName: 'Site', tagNames: ['bug', 'ops'] },
      ],
    })
    const [site] = projects
    const [bug, ops] = tags
    await req(owner, 'POST', `/api/projects/${site!.id}/rates`, { tagId: bug!.id, rate: 100, effectiveFrom: '2030-01-01' })
    await req(owner, 'POST', '/api/goals', { type: 'daily', targetSeconds: 3600, projectId: site!.id, tagId: null })
    await req(owner, 'POST', '/api/goals', { type: 'weekly', targetSeconds: 3600, projectId: null, tagId: ops!.id })

    expect((await req(owner, 'DELETE', `/api/tags/${bug!.id}`)).status).toBe(204)
    expect((await req(owner, 'GET', `/api/projects/${site!.id}/rates`)).body).toEqual([])
    expect((await req(owner, 'DELETE', `/api/projects/${site!.id}`)).status).toBe(204)
    const entry = (await req(owner, 'GET', '/api/time-entries')).body.entries[0]
    expect(entry.id).toBe(entries[0]!.id)
    expect(entry).toMatchObject({ projectId: null, project: null, timeEntryTags: [{ tag: { id: ops!.id } }] })
    const goals = (await req(owner, 'GET', '/api/goals')).body
    expect(goals.map((g: any) => g.tagId)).toEqual([ops!.id])
  })

  it('lists projects and tags sorted by name; updates partially; tag names are unique', async () => {
    await req(owner, 'POST', '/api/projects', { name: 'b' })
    const a = await req(owner, 'POST', '/api/projects', { name: 'a', color: '#AABBCC', currency: 'EUR' })
    expect(a.body).toMatchObject({ name: 'a', color: '#AABBCC', currency: 'EUR', description: null, clientId: null, archived: false })
    expect((await req(owner, 'GET', '/api/projects')).body.map((p: any) => p.name)).toEqual(['a', 'b'])
    const archived = await req(owner, 'PUT', `/api/projects/${a.body.id}`, { archived: true })
    expect(archived.body).toMatchObject({ name: 'a', archived: true, currency: 'EUR' })
    expect((await req(owner, 'POST', '/api/projects', { name: 'c', color: 'red' })).status).toBe(400)

    await req(owner, 'POST', '/api/tags', { name: 'zeta', color: '#000000' })
    const alpha = await req(owner, 'POST', '/api/tags', { name: 'alpha', color: '#ffffff' })
    expect(alpha.body).toEqual({ id: expect.any(String), name: 'alpha', color: '#ffffff', createdAt: expect.any(String) })
    expect((await req(owner, 'POST', '/api/tags', { name: 'ALPHA', color: '#ffffff' })).status).toBe(409)
    expect((await req(owner, 'GET', '/api/tags')).body.map((t: any) => t.name)).toEqual(['alpha', 'zeta'])
  })

  it("keeps a project's own rate history and its per-tag histories", async () => {
    const p = await req(owner, 'POST', '/api/projects', { name: 'Rated' })
    const t = await req(owner, 'POST', '/api/tags', { name: 'senior', color: '#123456' })
    const own = await req(owner, 'POST', `/api/projects/${p.body.id}/rate`, { rate: 20000, effectiveFrom: '2030-02-01' })
    expect(own.body).toEqual({ id: expect.any(String), rate: 20000, effectiveFrom: '2030-02-01' })
    const tagged = await req(owner, 'POST', `/api/projects/${p.body.id}/rates`, { tagId: t.body.id, rate: 25000, effectiveFrom: '2030-02-01' })
    expect(tagged.body).toMatchObject({ tagId: t.body.id, rate: 25000 })
    expect((await req(owner, 'GET', `/api/projects/${p.body.id}/rate`)).body).toEqual([own.body])
    expect((await req(owner, 'DELETE', `/api/projects/${p.body.id}/rates/${tagged.body.id}`)).status).toBe(204)
    expect((await req(owner, 'DELETE', `/api/projects/${p.body.id}/rate/nope`)).status).toBe(404)
  })
})

// Who may write time entries, planned blocks and links in a team workspace: one table of role × action.
import { beforeEach, describe, expect, it } from 'vitest'
import { call, seed, useService, type SeededUser } from './helpers.js'

let base: string
useService((b) => (base = b))

type Role = 'owner' | 'admin' | 'member' | 'viewer'

interface Own {
  entry: string
  block: string
  connection: string
}

interface Team {
  workspace: string
  users: Record<Role, SeededUser>
  own: Record<Role, Own>
  other: SeededUser
  /** An entry of another member, carrying a link of that member's connection. */
  othersEntry: string
  othersConnection: string
}

const req = (user: SeededUser, workspace: string, method: string, path: string, body?: unknown) =>
  call(base, path, { token: user.token, workspace, method, body })

const ENTRY = { description: 'Work', startTime: '2030-03-06T09:00:00Z', endTime: '2030-03-06T10:00:00Z' }
const BLOCK = { description: 'Plan', startTime: '2030-03-07T09:00:00Z', endTime: '2030-03-07T10:00:00Z' }
const SETTINGS = { url: 'https://redmine.example.test', apiKey: 'key-123', userId: '' }
const LINK = { externalIssueId: '101', externalIssueKey: '#101', linkType: 'issue' }

async function created(res: Promise<{ status: number; body: any }>, id: string): Promise<string> {
  const { status, body } = await res
  if (status !== 201 && status !== 200) throw new Error(`setup failed: ${status} ${JSON.stringify(body)}`)
  return body[id] as string
}

/**
 * Everyone joins as a member and makes an entry, a planned block and a tracker connection; then the owner
 * gives the admin and viewer their roles, so the viewer holds records made before the demotion.
 */
async function team(): Promise<Team> {
  const emails = { owner: 'owner@example.test', admin: 'admin@example.test', member: 'member@example.test', viewer: 'viewer@example.test' }
  const seeded = await seed(base, {
    users: [...Object.values(emails), 'other@example.test'].map((email) => ({ email })),
    workspaces: [{ name: 'Team', owner: emails.owner, members: ['admin', 'member', 'viewer', 'other'].map((r) => ({ email: `${r}@example.test`, role: 'member' })) }],
  })
  const [owner, admin, member, viewer, other] = seeded.users as [SeededUser, SeededUser, SeededUser, SeededUser, SeededUser]
  const workspace = seeded.workspaces[0]!.id
  const users = { owner, admin, member, viewer }
  const records = async (user: SeededUser): Promise<Own> => ({
    entry: await created(req(user, workspace, 'POST', '/api/time-entries', ENTRY), 'id'),
    block: await created(req(user, workspace, 'POST', '/api/scheduled-entries', BLOCK), 'id'),
    connection: await created(
      req(user, workspace, 'POST', '/api/integrations', { integrationId: 'redmine', name: 'Tracker', enabled: true, settings: SETTINGS }),
      'instanceId',
    ),
  })
  const own = { owner: await records(owner), admin: await records(admin), member: await records(member), viewer: await records(viewer) }
  const others = await records(other)
  await created(req(other, workspace, 'PUT', `/api/time-entries/${others.entry}/links/${others.connection}`, LINK), 'id')
  for (const role of ['admin', 'viewer'] as const) {
    const res = await req(owner, workspace, 'PUT', `/api/workspaces/${workspace}/members/${users[role].id}`, { role })
    expect(res.status).toBe(200)
  }
  return { workspace, users, own, other, othersEntry: others.entry, othersConnection: others.connection }
}

type Action = (t: Team, role: Role) => [method: string, path: string, body?: unknown]

const ACTIONS: Record<string, Action> = {
  'create an entry': () => ['POST', '/api/time-entries', ENTRY],
  'update their entry': (t, r) => ['PUT', `/api/time-entries/${t.own[r].entry}`, { description: 'Changed' }],
  'delete their entry': (t, r) => ['DELETE', `/api/time-entries/${t.own[r].entry}`],
  'create a planned block': () => ['POST', '/api/scheduled-entries', BLOCK],
  'update their planned block': (t, r) => ['PUT', `/api/scheduled-entries/${t.own[r].block}`, { description: 'Changed' }],
  'delete their planned block': (t, r) => ['DELETE', `/api/scheduled-entries/${t.own[r].block}`],
  "update another member's entry": (t) => ['PUT', `/api/time-entries/${t.othersEntry}`, { description: 'Changed' }],
  "delete another member's entry": (t) => ['DELETE', `/api/time-entries/${t.othersEntry}`],
  "link another member's entry": (t, r) => ['PUT', `/api/time-entries/${t.othersEntry}/links/${t.own[r].connection}`, LINK],
  "unlink another member's entry": (t) => ['DELETE', `/api/time-entries/${t.othersEntry}/links/${t.othersConnection}`],
}

// Expected status per cell, for owner, admin, member and viewer. The actions run in this order on one team,
// so that the deletes come after the updates of the same records.
const TABLE: [action: keyof typeof ACTIONS, statuses: [number, number, number, number]][] = [
  ['create an entry', [201, 201, 201, 403]],
  ['update their entry', [200, 200, 200, 403]],
  ['create a planned block', [201, 201, 201, 403]],
  ['update their planned block', [200, 200, 200, 403]],
  ["update another member's entry", [403, 403, 403, 403]],
  ["delete another member's entry", [403, 403, 403, 403]],
  ["link another member's entry", [403, 403, 403, 403]],
  ["unlink another member's entry", [403, 403, 403, 403]],
  ['delete their entry', [204, 204, 204, 403]],
  ['delete their planned block', [204, 204, 204, 403]],
]

const ROLES: Role[] = ['owner', 'admin', 'member', 'viewer']

describe('roles in a team workspace', () => {
  let t: Team
  beforeEach(async () => {
    t = await team()
  })

  it.each(ROLES.map((role, column) => [role, column] as const))('%s: every action answers the status of its row', async (role, column) => {
    const answered: Record<string, number> = {}
    const expected: Record<string, number> = {}
    for (const [action, statuses] of TABLE) {
      const [method, path, body] = ACTIONS[action]!(t, role)
      answered[action] = (await req(t.users[role], t.workspace, method, path, body)).status
      expected[action] = statuses[column]!
    }
    expect(answered).toEqual(expected)
    // The refusals changed nothing: the other member's entry keeps its text and link.
    const listed = await req(t.other, t.workspace, 'GET', '/api/time-entries')
    expect(listed.body.entries.find((e: any) => e.id === t.othersEntry)).toMatchObject({
      description: 'Work',
      links: [expect.objectContaining({ instanceId: t.othersConnection })],
    })
  })
})

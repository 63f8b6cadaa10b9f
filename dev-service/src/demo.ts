// Seeding: the demo account of `--demo`, and the users, workspaces, projects, tags and entries tests ask for.
import { badRequest, conflict } from './http.js'
import { createProject } from './routes/projects.js'
import { createTag } from './routes/tags.js'
import { createAccount } from './routes/auth.js'
import { hashPassword, newToken } from './session.js'
import type { Role, Store, TimeEntry, User, Workspace } from './store.js'

export const DEMO_EMAIL = 'demo@larkwheel.test'
export const DEMO_PASSWORD = 'demo-password-1'

export interface SeedUser {
  email: string
  password?: string
  name?: string
  isAdmin?: boolean
}
export interface SeedWorkspace {
  name: string
  slug?: string
  owner: string
  members?: { email: string; role: Role }[]
  currency?: string
}
export interface SeedProject {
  email: string
  workspace?: string
  name: string
  color?: string
  archived?: boolean
}
export interface SeedTag {
  email: string
  workspace?: string
  name: string
  color?: string
}
export interface SeedEntry {
  email: string
  workspace?: string
  description?: string
  startTime: string
  endTime?: string | null
  projectName?: string
  tagNames?: string[]
  billable?: boolean
}
export interface Seed {
  users?: SeedUser[]
  workspaces?: SeedWorkspace[]
  projects?: SeedProject[]
  tags?: SeedTag[]
  entries?: SeedEntry[]
}

function userOf(store: Store, email: string): User {
  const user = store.userByEmail(email)
  if (!user) throw badRequest(`Unknown seed user ${email}`)
  return user
}

/** A workspace by id, slug or name among the user's, else the user's personal one. */
function workspaceOf(store: Store, user: User, name: string | undefined): Workspace {
  if (name === undefined) return store.personalWorkspaceOf(user.id)!
  for (const m of store.memberships) {
    const ws = store.workspaces.get(m.workspaceId)
    if (m.userId === user.id && ws && (ws.id === name || ws.slug === name || ws.name === name)) return ws
  }
  throw badRequest(`${user.email} is in no workspace ${name}`)
}

/** Creates what the seed lists; with `signIn` every new user gets a session whose token is answered. */
export async function applySeed(store: Store, seed: Seed, { signIn = true } = {}) {
  const users = []
  for (const input of seed.users ?? []) {
    const user = createAccount(store, {
      email: input.email,
      name: input.name ?? input.email.split('@')[0]!,
      passwordHash: await hashPassword(input.password ?? 'password-123'),
      isAdmin: input.isAdmin,
    })
    let token: string | undefined
    if (signIn) {
      token = newToken()
      store.sessions.set(token, { token, userId: user.id, createdAt: store.nowIso() })
    }
    users.push({ id: user.id, email: user.email, name: user.name, token, workspaceId: store.personalWorkspaceOf(user.id)!.id })
  }

  const workspaces = []
  for (const input of seed.workspaces ?? []) {
    const owner = userOf(store, input.owner)
    const slug = input.slug ?? store.uniqueSlug(input.name)
    if (store.slugTaken(slug)) throw conflict(`Slug ${slug} is taken`)
    const ws = store.createWorkspace({ name: input.name, slug, description: null, personal: false, currency: input.currency })
    store.memberships.push({ workspaceId: ws.id, userId: owner.id, role: 'owner' })
    for (const member of input.members ?? []) {
      store.memberships.push({ workspaceId: ws.id, userId: userOf(store, member.email).id, role: member.role })
    }
    workspaces.push({ id: ws.id, name: ws.name, slug: ws.slug })
  }

  const projects = (seed.projects ?? []).map((input) => {
    const ws = workspaceOf(store, userOf(store, input.email), input.workspace)
    const project = createProject(store, ws.id, { name: input.name, color: input.color, archived: input.archived })
    return { id: project.id, name: project.name, workspaceId: ws.id }
  })

  const tags = (seed.tags ?? []).map((input) => {
    const ws = workspaceOf(store, userOf(store, input.email), input.workspace)
    const tag = createTag(store, ws.id, input.name, input.color)
    return { id: tag.id, name: tag.name, workspaceId: ws.id }
  })

  const entries = (seed.entries ?? []).map((input) => {
    const user = userOf(store, input.email)
    const ws = workspaceOf(store, user, input.workspace)
    const find = <T extends { workspaceId: string; name: string }>(list: Iterable<T>, name: string, what: string): T => {
      for (const item of list) if (item.workspaceId === ws.id && item.name === name) return item
      throw badRequest(`No ${what} ${name} in ${ws.name}`)
    }
    const endTime = input.endTime === undefined || input.endTime === null ? null : new Date(input.endTime).toISOString()
    if (endTime === null && store.runningEntryOf(user.id)) throw conflict(`${user.email} already has a running entry`)
    const now = store.nowIso()
    const entry: TimeEntry = {
      id: store.nextId('te'),
      workspaceId: ws.id,
      userId: user.id,
      description: input.description ?? '',
      projectId: input.projectName ? find(store.projects.values(), input.projectName, 'project').id : null,
      tagIds: (input.tagNames ?? []).map((name) => find(store.tags.values(), name, 'tag').id),
      billable: input.billable ?? true,
      startTime: new Date(input.startTime).toISOString(),
      endTime,
      links: [],
      createdAt: now,
      updatedAt: now,
    }
    store.entries.set(entry.id, entry)
    store.announce(user.id, endTime === null ? 'started' : 'synced', entry.id)
    return { id: entry.id }
  })

  return { users, workspaces, projects, tags, entries }
}

/** The demo account (an administrator, so that local runs reach the console): a personal workspace with two projects, three tags and a few days of entries. */
export async function seedDemo(store: Store) {
  const now = store.now()
  // The demo's days are those of the process, like the local run it is for.
  const at = (daysAgo: number, hours: number, minutes = 0) =>
    new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, hours, minutes).toISOString()
  const ago = (minutes: number) => new Date(store.now().getTime() - minutes * 60_000).toISOString()
  const email = DEMO_EMAIL
  return applySeed(store, {
    users: [{ email, password: DEMO_PASSWORD, name: 'Demo User', isAdmin: true }],
    projects: [
      { email, name: 'Website redesign', color: '#3b82f6' },
      { email, name: 'Internal', color: '#10b981' },
    ],
    tags: [
      { email, name: 'design', color: '#ec4899' },
      { email, name: 'meeting', color: '#f59e0b' },
      { email, name: 'bug', color: '#ef4444' },
    ],
    entries: [
      { email, description: 'Homepage wireframes', startTime: at(2, 9), endTime: at(2, 11, 30), projectName: 'Website redesign', tagNames: ['design'] },
      { email, description: 'Team stand-up', startTime: at(2, 13), endTime: at(2, 13, 15), projectName: 'Internal', tagNames: ['meeting'], billable: false },
      { email, description: 'Fix navigation on mobile', startTime: at(1, 10), endTime: at(1, 12, 45), projectName: 'Website redesign', tagNames: ['bug'] },
      { email, description: 'Team stand-up', startTime: at(1, 13), endTime: at(1, 13, 15), projectName: 'Internal', tagNames: ['meeting'], billable: false },
      { email, description: 'Review colour palette', startTime: ago(120), endTime: ago(75), projectName: 'Website redesign', tagNames: ['design'] },
    ],
  }, { signIn: false })
}

// The in-memory store: every record of the service, the answered import parts, the clock and the change
// signal of time entries.
import { EventEmitter } from 'node:events'
import { ImportParts } from './import-parts.js'

export type Role = 'owner' | 'admin' | 'member' | 'viewer'
export const ROLES: readonly Role[] = ['owner', 'admin', 'member', 'viewer']

export interface Consent {
  analytics: boolean
  ads: boolean
}

export interface User {
  id: string
  email: string
  name: string
  passwordHash: string
  isAdmin: boolean
  consent: Consent
  createdAt: string
}

export interface Session {
  token: string
  userId: string
  createdAt: string
}

export interface ResetToken {
  token: string
  userId: string
  email: string
  expiresAt: number
}

export interface Workspace {
  id: string
  name: string
  slug: string
  description: string | null
  personal: boolean
  currency: string
  createdAt: string
}

export interface Membership {
  workspaceId: string
  userId: string
  role: Role
}

export interface Invitation {
  id: string
  token: string
  workspaceId: string
  email: string
  role: Role
  invitedBy: string
  expiresAt: string
  state: 'pending' | 'accepted' | 'declined' | 'cancelled'
}

export interface Rate {
  id: string
  rate: number
  effectiveFrom: string
}

export interface TagRate extends Rate {
  tagId: string
}

export interface Project {
  id: string
  workspaceId: string
  name: string
  color: string
  description: string | null
  currency: string
  clientId: string | null
  archived: boolean
  createdAt: string
  rates: Rate[]
  tagRates: TagRate[]
}

export interface Client {
  id: string
  workspaceId: string
  name: string
  color: string
  description: string | null
  currency: string
  createdAt: string
  rates: Rate[]
  tagRates: TagRate[]
}

export interface Tag {
  id: string
  workspaceId: string
  name: string
  color: string
  createdAt: string
}

export interface EntryLink {
  integrationId: string
  instanceId: string
  linkType: 'issue' | 'project'
  externalIssueId: string
  externalIssueKey: string
  externalIssueTitle: string
  externalIssueUrl: string
  externalProjectName: string | null
  activityId: number | null
  pushError: string | null
  pushedAt: string | null
}

export interface TimeEntry {
  id: string
  workspaceId: string
  userId: string
  description: string
  projectId: string | null
  tagIds: string[]
  billable: boolean
  startTime: string
  endTime: string | null
  links: EntryLink[]
  createdAt: string
  updatedAt: string
}

export interface Goal {
  id: string
  userId: string
  workspaceId: string
  type: 'daily' | 'weekly'
  targetSeconds: number
  projectId: string | null
  tagId: string | null
  billable: boolean | null
  active: boolean
}

/** A planned block of time (a scheduled entry): never counted as tracked time. */
export interface ScheduledEntry {
  id: string
  workspaceId: string
  userId: string
  description: string
  projectId: string | null
  startTime: string
  endTime: string
}

export interface Connection {
  instanceId: string
  userId: string
  integrationId: string
  name: string
  enabled: boolean
  settings: Record<string, string>
  tagMappings: Record<string, string>
  projectMappings: Record<string, string>
  activityMappings: Record<string, unknown>
  customFieldMappings: Record<string, unknown>
  createdAt: string
}

export interface FlagOverride {
  id: string
  userId: string | null
  workspaceId: string | null
  enabled: boolean
}

export interface FeatureFlag {
  id: string
  key: string
  description: string
  enabled: boolean
  rolloutPercentage: number
  overrides: FlagOverride[]
}

export interface BugReport {
  id: string
  userId: string
  description: string
  pageUrl: string
  claritySessionUrl: string | null
  createdAt: string
}

export type EntryChange = 'started' | 'updated' | 'stopped' | 'discarded' | 'synced'

export class Store {
  users = new Map<string, User>()
  sessions = new Map<string, Session>()
  resetTokens: ResetToken[] = []
  workspaces = new Map<string, Workspace>()
  memberships: Membership[] = []
  invitations = new Map<string, Invitation>()
  workspaceRates = new Map<string, Rate[]>()
  projects = new Map<string, Project>()
  clients = new Map<string, Client>()
  tags = new Map<string, Tag>()
  entries = new Map<string, TimeEntry>()
  goals = new Map<string, Goal>()
  scheduled = new Map<string, ScheduledEntry>()
  connections = new Map<string, Connection>()
  flags = new Map<string, FeatureFlag>()
  bugReports: BugReport[] = []
  importParts = new ImportParts()

  /** Fires ('change', userId, type, entryId) on every change of a user's time entries. */
  readonly changes = new EventEmitter()
  /** Fires ('revoke', token) when a session ends, so that its open streams close. */
  readonly revocations = new EventEmitter()

  private seq = 0
  private fixedNow: number | null = null

  constructor() {
    this.changes.setMaxListeners(0)
    this.revocations.setMaxListeners(0)
    this.seedFlags()
  }

  nextId(prefix: string): string {
    this.seq += 1
    return `${prefix}_${this.seq}`
  }

  now(): Date {
    return new Date(this.fixedNow ?? Date.now())
  }
  nowIso(): string {
    return this.now().toISOString()
  }
  /** Fixes the clock at an instant, or lets it run again with null. */
  setClock(instant: number | null): void {
    this.fixedNow = instant
  }

  /** Empties every collection (the clock runs again); listeners stay attached. */
  reset(): void {
    for (const token of [...this.sessions.keys()]) this.revoke(token)
    this.users.clear()
    this.resetTokens = []
    this.workspaces.clear()
    this.memberships = []
    this.invitations.clear()
    this.workspaceRates.clear()
    this.projects.clear()
    this.clients.clear()
    this.tags.clear()
    this.entries.clear()
    this.goals.clear()
    this.scheduled.clear()
    this.connections.clear()
    this.flags.clear()
    this.bugReports = []
    this.importParts.clear()
    this.fixedNow = null
    this.seedFlags()
  }

  revoke(token: string): boolean {
    const existed = this.sessions.delete(token)
    this.revocations.emit('revoke', token)
    return existed
  }

  revokeAllOf(userId: string): void {
    for (const session of [...this.sessions.values()]) {
      if (session.userId === userId) this.revoke(session.token)
    }
  }

  announce(userId: string, type: EntryChange, entryId: string | null): void {
    this.changes.emit('change', userId, type, entryId)
  }

  userByEmail(email: string): User | undefined {
    const wanted = email.trim().toLowerCase()
    for (const user of this.users.values()) if (user.email.toLowerCase() === wanted) return user
    return undefined
  }

  membership(workspaceId: string, userId: string): Membership | undefined {
    return this.memberships.find((m) => m.workspaceId === workspaceId && m.userId === userId)
  }

  membersOf(workspaceId: string): Membership[] {
    return this.memberships.filter((m) => m.workspaceId === workspaceId)
  }

  personalWorkspaceOf(userId: string): Workspace | undefined {
    for (const m of this.memberships) {
      const ws = this.workspaces.get(m.workspaceId)
      if (m.userId === userId && ws?.personal && m.role === 'owner') return ws
    }
    return undefined
  }

  runningEntryOf(userId: string): TimeEntry | undefined {
    for (const entry of this.entries.values()) if (entry.userId === userId && entry.endTime === null) return entry
    return undefined
  }

  slugTaken(slug: string, exceptId?: string): boolean {
    for (const ws of this.workspaces.values()) if (ws.slug === slug && ws.id !== exceptId) return true
    return false
  }

  uniqueSlug(base: string): string {
    const root = base.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '') || 'workspace'
    let slug = root
    for (let n = 2; this.slugTaken(slug); n++) slug = `${root}-${n}`
    return slug
  }

  /** A new user with a personal workspace of which they are the owner. */
  createUser(input: { email: string; name: string; passwordHash: string; isAdmin?: boolean }): User {
    const now = this.nowIso()
    const user: User = {
      id: this.nextId('usr'),
      email: input.email.trim(),
      name: input.name,
      passwordHash: input.passwordHash,
      isAdmin: input.isAdmin ?? false,
      consent: { analytics: false, ads: false },
      createdAt: now,
    }
    this.users.set(user.id, user)
    const workspace = this.createWorkspace({
      name: input.name ? `${input.name}'s workspace` : 'Personal',
      slug: this.uniqueSlug(`${input.name || user.email.split('@')[0]}-personal`),
      description: null,
      personal: true,
    })
    this.memberships.push({ workspaceId: workspace.id, userId: user.id, role: 'owner' })
    return user
  }

  createWorkspace(input: { name: string; slug: string; description: string | null; personal: boolean; currency?: string }): Workspace {
    const workspace: Workspace = {
      id: this.nextId('ws'),
      name: input.name,
      slug: input.slug,
      description: input.description,
      personal: input.personal,
      currency: input.currency ?? 'CZK',
      createdAt: this.nowIso(),
    }
    this.workspaces.set(workspace.id, workspace)
    return workspace
  }

  /** Removes a workspace with everything in it. */
  deleteWorkspace(id: string): void {
    this.workspaces.delete(id)
    this.memberships = this.memberships.filter((m) => m.workspaceId !== id)
    this.workspaceRates.delete(id)
    for (const [key, inv] of this.invitations) if (inv.workspaceId === id) this.invitations.delete(key)
    for (const [key, p] of this.projects) if (p.workspaceId === id) this.projects.delete(key)
    for (const [key, c] of this.clients) if (c.workspaceId === id) this.clients.delete(key)
    for (const [key, t] of this.tags) if (t.workspaceId === id) this.tags.delete(key)
    for (const [key, g] of this.goals) if (g.workspaceId === id) this.goals.delete(key)
    const touched = new Set<string>()
    for (const [key, e] of this.entries) {
      if (e.workspaceId !== id) continue
      this.entries.delete(key)
      touched.add(e.userId)
    }
    for (const userId of touched) this.announce(userId, 'synced', null)
  }

  private seedFlags(): void {
    const flag = (key: string, description: string, enabled: boolean, rolloutPercentage: number) => {
      const id = this.nextId('flag')
      this.flags.set(id, { id, key, description, enabled, rolloutPercentage, overrides: [] })
    }
    flag('bug-report', 'Bug-report dialog in the layout', true, 100)
  }
}

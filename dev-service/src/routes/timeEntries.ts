// Time entries: the list, create, partial update, delete, the running timer (current, start, stop),
// daily totals and suggestions.
import { activeWorkspace, changeableEntry, MANAGERS, requireRole, TRACKERS, type WorkspaceAccess } from '../access.js'
import type { App } from '../app.js'
import { rangeBound } from '../days.js'
import { durationOf, entryInstant, entryJson, pushEntry, queryEntries } from '../entries.js'
import {
  badRequest,
  bool,
  conflict,
  created,
  idList,
  noContent,
  notFound,
  optionalId,
  str,
  type Ctx,
  type Router,
} from '../http.js'
import { authenticate } from '../session.js'
import type { Store, TimeEntry, User } from '../store.js'

const MAX_LIMIT = 10_000
const SUGGESTION_COUNT = 10

function queryInt(ctx: Ctx, key: string, fallback: number, max: number): number {
  const text = ctx.query.get(key)
  if (text === null || text === '') return fallback
  const value = Number(text)
  if (!Number.isInteger(value) || value < 0) throw badRequest(`${key} must be a whole number`)
  if (value > max) throw badRequest(`${key} must be at most ${max}`)
  return value
}

export function range(ctx: Ctx): { from?: number; to?: number } {
  try {
    return { from: rangeBound(ctx.query.get('from'), 'from', ctx.days()), to: rangeBound(ctx.query.get('to'), 'to', ctx.days()) }
  } catch (err) {
    throw badRequest((err as Error).message)
  }
}

/** Whose entries a read is about: the caller, or (for owners and admins) another member named by `memberId`. */
export function memberOf(store: Store, ctx: Ctx, user: User, access: WorkspaceAccess): string {
  const memberId = ctx.query.get('memberId')
  if (!memberId || memberId === user.id) return user.id
  requireRole(access, MANAGERS, "read other members' entries")
  if (!store.membership(access.workspace.id, memberId)) throw notFound('Member not found')
  return memberId
}

/**
 * Whose entries a page under "All members" reads: the member it names (see memberOf), else every member's
 * (null) for an owner or admin, the caller's own for anyone else.
 */
export function membersOf(store: Store, ctx: Ctx, user: User, access: WorkspaceAccess): string | null {
  if (ctx.query.get('memberId')) return memberOf(store, ctx, user, access)
  return MANAGERS.includes(access.role) ? null : user.id
}

/** Checks that a project and tags belong to the workspace; answers them cleaned. */
function checkRefs(store: Store, workspaceId: string, projectId: string | null | undefined, tagIds: string[] | undefined): void {
  if (projectId) {
    const project = store.projects.get(projectId)
    if (!project || project.workspaceId !== workspaceId) throw badRequest('projectId does not name a project of this workspace')
  }
  for (const id of tagIds ?? []) {
    const tag = store.tags.get(id)
    if (!tag || tag.workspaceId !== workspaceId) throw badRequest('tagIds must name tags of this workspace')
  }
}

function newEntry(store: Store, input: Omit<TimeEntry, 'id' | 'createdAt' | 'updatedAt' | 'links'>): TimeEntry {
  const now = store.nowIso()
  const entry: TimeEntry = { ...input, links: [], id: store.nextId('te'), createdAt: now, updatedAt: now }
  store.entries.set(entry.id, entry)
  return entry
}

/** The project and tags a create or start request names, checked against the workspace. */
function requestedRefs(store: Store, workspaceId: string, body: Record<string, unknown>): Pick<TimeEntry, 'projectId' | 'tagIds'> {
  const projectId = optionalId(body, 'projectId') ?? null
  const tagIds = idList(body, 'tagIds') ?? []
  checkRefs(store, workspaceId, projectId, tagIds)
  return { projectId, tagIds }
}

/** A new entry from a create or start request, so both default the description and billable flag alike. */
function entryFromRequest(
  store: Store,
  body: Record<string, unknown>,
  owner: Pick<TimeEntry, 'workspaceId' | 'userId'>,
  refs: Pick<TimeEntry, 'projectId' | 'tagIds'>,
  times: Pick<TimeEntry, 'startTime' | 'endTime'>,
): TimeEntry {
  return newEntry(store, {
    ...owner,
    description: str(body, 'description', { max: 3000 }) ?? '',
    ...refs,
    billable: bool(body, 'billable') ?? true,
    ...times,
  })
}

export function timeEntryRoutes(router: Router, app: App): void {
  const { store, pushes } = app
  const caller = (ctx: Ctx) => authenticate(store, ctx).user

  router.get('/api/time-entries', (ctx) => {
    const user = caller(ctx)
    const access = activeWorkspace(store, ctx, user)
    const limit = queryInt(ctx, 'limit', MAX_LIMIT, MAX_LIMIT)
    const offset = queryInt(ctx, 'offset', 0, Number.MAX_SAFE_INTEGER)
    const all = queryEntries(store, {
      workspaceId: access.workspace.id,
      userId: memberOf(store, ctx, user, access),
      ...range(ctx),
      projectId: ctx.query.get('projectId') || undefined,
      tagId: ctx.query.get('tagId') || undefined,
    })
    return { entries: all.slice(offset, offset + limit).map((e) => entryJson(store, e)), total: all.length }
  })

  router.post('/api/time-entries', async (ctx) => {
    const user = caller(ctx)
    const access = activeWorkspace(store, ctx, user)
    requireRole(access, TRACKERS, 'track time')
    const body = await ctx.body()
    const startTime = entryInstant(body, 'startTime')
    const endTime = entryInstant(body, 'endTime')
    if (!startTime) throw badRequest('startTime is required')
    if (!endTime) throw badRequest('endTime is required (use start to run a timer)')
    if (Date.parse(endTime) <= Date.parse(startTime)) throw badRequest('End time must be after the start time')
    const refs = requestedRefs(store, access.workspace.id, body)
    const entry = entryFromRequest(store, body, { workspaceId: access.workspace.id, userId: user.id }, refs, { startTime, endTime })
    store.announce(user.id, 'synced', entry.id)
    return created(entryJson(store, entry))
  })

  // The running entry, or the JSON text null; user-wide, so the workspace header is not needed.
  router.get('/api/time-entries/current', (ctx) => {
    const running = store.runningEntryOf(caller(ctx).id)
    return running ? entryJson(store, running) : null
  })

  router.post('/api/time-entries/start', async (ctx) => {
    const user = caller(ctx)
    const access = activeWorkspace(store, ctx, user)
    requireRole(access, TRACKERS, 'track time')
    const body = await ctx.body()
    if (store.runningEntryOf(user.id)) throw conflict('A timer is already running')
    const refs = requestedRefs(store, access.workspace.id, body)
    const startTime = entryInstant(body, 'startTime') ?? store.nowIso()
    if (Date.parse(startTime) > store.now().getTime()) throw badRequest("Start time can't be in the future")
    const entry = entryFromRequest(store, body, { workspaceId: access.workspace.id, userId: user.id }, refs, { startTime, endTime: null })
    store.announce(user.id, 'started', entry.id)
    return created(entryJson(store, entry))
  })

  router.post('/api/time-entries/stop', (ctx) => {
    const user = caller(ctx)
    const entry = store.runningEntryOf(user.id)
    if (!entry) throw conflict('No timer is running')
    // A stop that names the timer it saw stops only that one: a page that missed a change made
    // elsewhere must not stop the timer that replaced it.
    const named = ctx.query.get('id')
    if (named !== null && named !== entry.id) throw conflict('Another timer is running')
    const now = store.now().getTime()
    entry.endTime = new Date(Math.max(now, Date.parse(entry.startTime))).toISOString()
    entry.updatedAt = store.nowIso()
    const pushResults = pushEntry(store, pushes, entry)
    store.announce(user.id, 'stopped', entry.id)
    return { ...entryJson(store, entry), pushResults }
  })

  router.get('/api/time-entries/daily-totals', (ctx) => {
    const user = caller(ctx)
    const access = activeWorkspace(store, ctx, user)
    const totals = new Map<string, number>()
    const { keyOf } = ctx.days()
    const entries = queryEntries(store, {
      workspaceId: access.workspace.id,
      userId: memberOf(store, ctx, user, access),
      ...range(ctx),
      finishedOnly: true,
    })
    for (const entry of entries) {
      const key = keyOf(Date.parse(entry.startTime))
      totals.set(key, (totals.get(key) ?? 0) + durationOf(entry)!)
    }
    const dailyTotals = [...totals].sort(([a], [b]) => (a < b ? -1 : 1)).map(([date, totalDuration]) => ({ date, totalDuration }))
    return { dailyTotals }
  })

  // Distinct recent descriptions of the caller's entries, newest first, filtered by `q`.
  router.get('/api/time-entries/suggestions', (ctx) => {
    const user = caller(ctx)
    const access = activeWorkspace(store, ctx, user)
    const q = (ctx.query.get('q') ?? '').trim().toLowerCase()
    const seen = new Set<string>()
    const suggestions = []
    for (const entry of queryEntries(store, { workspaceId: access.workspace.id, userId: user.id })) {
      if (!entry.description || (q && !entry.description.toLowerCase().includes(q))) continue
      const key = [entry.description, entry.projectId ?? '', [...entry.tagIds].sort().join(',')].join('::')
      if (seen.has(key)) continue
      seen.add(key)
      suggestions.push({
        description: entry.description,
        projectId: entry.projectId,
        tagIds: [...entry.tagIds],
        links: entry.links.map(({ pushError: _e, pushedAt: _p, ...link }) => link),
      })
      if (suggestions.length === SUGGESTION_COUNT) break
    }
    return suggestions
  })

  router.put('/api/time-entries/:id', async (ctx) => {
    const user = caller(ctx)
    const entry = changeableEntry(store, ctx, user, ctx.params.id!)
    const body = await ctx.body()
    const description = str(body, 'description', { max: 3000 })
    const projectId = optionalId(body, 'projectId')
    const tagIds = idList(body, 'tagIds')
    const billable = bool(body, 'billable')
    const startTime = entryInstant(body, 'startTime')
    const endTime = entryInstant(body, 'endTime')
    checkRefs(store, entry.workspaceId, projectId, tagIds)
    if (startTime === null) throw badRequest('startTime cannot be cleared')
    const wasRunning = entry.endTime === null
    if (endTime === null && !wasRunning) throw badRequest('endTime cannot be cleared')
    const nextStart = startTime ?? entry.startTime
    const nextEnd = endTime === undefined ? entry.endTime : endTime
    if (nextEnd !== null && Date.parse(nextEnd) <= Date.parse(nextStart)) throw badRequest('End time must be after the start time')
    if (nextEnd === null && Date.parse(nextStart) > store.now().getTime()) throw badRequest("Start time can't be in the future")

    if (description !== undefined) entry.description = description
    if (projectId !== undefined) entry.projectId = projectId
    if (tagIds !== undefined) entry.tagIds = tagIds
    if (billable !== undefined) entry.billable = billable
    entry.startTime = nextStart
    entry.endTime = nextEnd
    entry.updatedAt = store.nowIso()
    const pushResults = pushEntry(store, pushes, entry)
    store.announce(user.id, !wasRunning ? 'synced' : entry.endTime === null ? 'updated' : 'stopped', entry.id)
    return { ...entryJson(store, entry), pushResults }
  })

  router.delete('/api/time-entries/:id', (ctx) => {
    const user = caller(ctx)
    const entry = changeableEntry(store, ctx, user, ctx.params.id!)
    // A discard of the running timer: an entry that was stopped meanwhile is kept.
    if (ctx.query.get('running') === 'true' && entry.endTime !== null) throw conflict('The entry is no longer running')
    store.entries.delete(entry.id)
    store.announce(user.id, entry.endTime === null ? 'discarded' : 'synced', entry.id)
    return noContent()
  })
}

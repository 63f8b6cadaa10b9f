// Planned blocks of time (scheduled entries): listed by range and member, created, changed, deleted by their owner.
import { activeWorkspace, requireRole, TRACKERS } from '../access.js'
import type { App } from '../app.js'
import { durationOf } from '../entries.js'
import { badRequest, created, instant, noContent, notFound, optionalId, str, type Ctx, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { ScheduledEntry, Store } from '../store.js'
import { memberOf, range } from './timeEntries.js'

export function scheduledDuration(entry: ScheduledEntry): number {
  return durationOf(entry) ?? 0
}

export function scheduledJson(store: Store, entry: ScheduledEntry) {
  // Looked up on every read: a deleted project simply leaves the block without one.
  const project = entry.projectId ? store.projects.get(entry.projectId) : undefined
  return {
    id: entry.id,
    description: entry.description,
    projectId: project ? project.id : null,
    project: project ? { name: project.name, color: project.color } : null,
    startTime: entry.startTime,
    endTime: entry.endTime,
    duration: scheduledDuration(entry),
  }
}

/** One user's (null: every member's) planned blocks in a workspace whose start lies in [from, to), earliest first. */
export function queryScheduled(store: Store, filter: { workspaceId: string; userId: string | null; from?: number; to?: number }): ScheduledEntry[] {
  return [...store.scheduled.values()]
    .filter((entry) => {
      if (entry.workspaceId !== filter.workspaceId || (filter.userId !== null && entry.userId !== filter.userId)) return false
      const start = Date.parse(entry.startTime)
      return (filter.from === undefined || start >= filter.from) && (filter.to === undefined || start < filter.to)
    })
    .sort((a, b) => Date.parse(a.startTime) - Date.parse(b.startTime))
}

/** The fields of a create or change request, checked: both instants, the end after the start, a project of the workspace. */
function readRequest(store: Store, workspaceId: string, body: Record<string, unknown>) {
  const startTime = instant(body, 'startTime')
  const endTime = instant(body, 'endTime')
  if (!startTime) throw badRequest('startTime is required')
  if (!endTime) throw badRequest('endTime is required')
  if (Date.parse(endTime) <= Date.parse(startTime)) throw badRequest('End time must be after the start time')
  const projectId = optionalId(body, 'projectId') ?? null
  if (projectId && store.projects.get(projectId)?.workspaceId !== workspaceId) {
    throw badRequest('projectId does not name a project of this workspace')
  }
  return { description: str(body, 'description', { max: 3000 }) ?? '', projectId, startTime, endTime }
}

export function scheduledRoutes(router: Router, { store }: App): void {
  const scope = (ctx: Ctx) => {
    const user = authenticate(store, ctx).user
    return { user, access: activeWorkspace(store, ctx, user) }
  }
  const own = (ctx: Ctx) => {
    const { user, access } = scope(ctx)
    const entry = store.scheduled.get(ctx.params.id!)
    if (!entry || entry.workspaceId !== access.workspace.id || entry.userId !== user.id) throw notFound('Scheduled entry not found')
    requireRole(access, TRACKERS, 'plan time')
    return { entry, workspaceId: access.workspace.id }
  }

  router.get('/api/scheduled-entries', (ctx) => {
    const { user, access } = scope(ctx)
    const userId = memberOf(store, ctx, user, access)
    return { entries: queryScheduled(store, { workspaceId: access.workspace.id, userId, ...range(ctx) }).map((e) => scheduledJson(store, e)) }
  })

  router.post('/api/scheduled-entries', async (ctx) => {
    const { user, access } = scope(ctx)
    requireRole(access, TRACKERS, 'plan time')
    const fields = readRequest(store, access.workspace.id, await ctx.body())
    const entry: ScheduledEntry = { id: store.nextId('sch'), workspaceId: access.workspace.id, userId: user.id, ...fields }
    store.scheduled.set(entry.id, entry)
    return created(scheduledJson(store, entry))
  })

  // Fields left out keep their values; the result must still end after it starts.
  router.put('/api/scheduled-entries/:id', async (ctx) => {
    const { entry, workspaceId } = own(ctx)
    const body = await ctx.body()
    const merged = { description: entry.description, projectId: entry.projectId, startTime: entry.startTime, endTime: entry.endTime, ...body }
    Object.assign(entry, readRequest(store, workspaceId, merged))
    return scheduledJson(store, entry)
  })

  router.delete('/api/scheduled-entries/:id', (ctx) => {
    const { entry } = own(ctx)
    store.scheduled.delete(entry.id)
    return noContent()
  })
}

// Projects of the active workspace, their statistics, their own rate history and their per-tag rate histories.
import { activeWorkspace, MANAGERS, requireRole, type WorkspaceAccess } from '../access.js'
import type { App } from '../app.js'
import { badRequest, bool, colorField, created, currencyField, noContent, nonEmpty, notFound, optionalId, str, type Ctx, type Router } from '../http.js'
import { durationOf } from '../entries.js'
import { Earnings, entryEarning, rateHistoryRoutes, type Earning } from '../rates.js'
import { authenticate } from '../session.js'
import type { Project, Store } from '../store.js'

const DEFAULT_COLOR = '#10b981'

export function projectJson(project: Project) {
  return {
    id: project.id,
    name: project.name,
    color: project.color,
    description: project.description,
    currency: project.currency,
    clientId: project.clientId,
    archived: project.archived,
    workspaceId: project.workspaceId,
    createdAt: project.createdAt,
  }
}

/** A project of the active workspace; another workspace's project is a 404. */
export function findProject(store: Store, access: WorkspaceAccess, id: string): Project {
  const project = store.projects.get(id)
  if (!project || project.workspaceId !== access.workspace.id) throw notFound('Project not found')
  return project
}

/** Removes a project: entries lose it, its goals go. */
export function deleteProject(store: Store, project: Project): void {
  store.projects.delete(project.id)
  const touched = new Set<string>()
  for (const entry of store.entries.values()) {
    if (entry.projectId !== project.id) continue
    entry.projectId = null
    touched.add(entry.userId)
  }
  for (const [id, goal] of store.goals) if (goal.projectId === project.id) store.goals.delete(id)
  for (const connection of store.connections.values()) {
    for (const [external, local] of Object.entries(connection.projectMappings)) {
      if (local === project.id) delete connection.projectMappings[external]
    }
  }
  for (const userId of touched) store.announce(userId, 'synced', null)
}

/** A client id from a body, checked to name a client of the workspace. */
function clientOf(store: Store, access: WorkspaceAccess, id: string | null | undefined): string | null | undefined {
  if (!id) return id
  if (store.clients.get(id)?.workspaceId !== access.workspace.id) throw badRequest('clientId does not name a client of this workspace')
  return id
}

export function createProject(store: Store, workspaceId: string, input: Partial<Project> & { name: string }): Project {
  const project: Project = {
    id: store.nextId('prj'),
    workspaceId,
    name: input.name,
    color: input.color ?? DEFAULT_COLOR,
    description: input.description ?? null,
    currency: input.currency ?? store.workspaces.get(workspaceId)?.currency ?? 'CZK',
    clientId: input.clientId ?? null,
    archived: input.archived ?? false,
    createdAt: store.nowIso(),
    rates: [],
    tagRates: [],
  }
  store.projects.set(project.id, project)
  return project
}

export function projectRoutes(router: Router, { store }: App): void {
  const scope = (ctx: Ctx) => activeWorkspace(store, ctx, authenticate(store, ctx).user)
  const managed = (ctx: Ctx) => {
    const access = scope(ctx)
    requireRole(access, MANAGERS, 'change projects')
    return access
  }

  router.get('/api/projects', (ctx) => {
    const access = scope(ctx)
    return [...store.projects.values()]
      .filter((p) => p.workspaceId === access.workspace.id)
      .sort((a, b) => a.name.localeCompare(b.name))
      .map(projectJson)
  })

  // Per project of the workspace (all members' finished entries): all-time and this month's seconds, earnings.
  router.get('/api/projects/stats', (ctx) => {
    const access = scope(ctx)
    const days = ctx.days()
    const now = store.now().getTime()
    const stats: Record<string, { totalDuration: number; monthDuration: number; earnings: Earnings }> = {}
    for (const project of store.projects.values()) {
      if (project.workspaceId === access.workspace.id) stats[project.id] = { totalDuration: 0, monthDuration: 0, earnings: new Earnings() }
    }
    for (const entry of store.entries.values()) {
      const row = entry.projectId ? stats[entry.projectId] : undefined
      const seconds = durationOf(entry)
      if (!row || seconds === null) continue
      row.totalDuration += seconds
      if (days.inMonthOf(now, Date.parse(entry.startTime))) row.monthDuration += seconds
      row.earnings.add(entryEarning(store, entry, days.keyOf))
    }
    const answer: Record<string, { totalDuration: number; monthDuration: number; earnings: Earning[] }> = {}
    for (const [id, row] of Object.entries(stats)) answer[id] = { ...row, earnings: row.earnings.list() }
    return answer
  })

  router.post('/api/projects', async (ctx) => {
    const access = managed(ctx)
    const body = await ctx.body()
    const project = createProject(store, access.workspace.id, {
      name: nonEmpty(body, 'name'),
      color: colorField(body),
      description: str(body, 'description', { max: 2000 }) ?? null,
      currency: currencyField(body),
      clientId: clientOf(store, access, optionalId(body, 'clientId')) ?? null,
    })
    return created(projectJson(project))
  })

  router.get('/api/projects/:id', (ctx) => projectJson(findProject(store, scope(ctx), ctx.params.id!)))

  router.put('/api/projects/:id', async (ctx) => {
    const access = managed(ctx)
    const project = findProject(store, access, ctx.params.id!)
    const body = await ctx.body()
    const name = body.name === undefined ? undefined : nonEmpty(body, 'name')
    const nextColor = colorField(body)
    const nextCurrency = currencyField(body)
    const archived = bool(body, 'archived')
    const clientId = clientOf(store, access, optionalId(body, 'clientId'))
    if (name !== undefined) project.name = name
    if (nextColor !== undefined) project.color = nextColor
    if (nextCurrency !== undefined) project.currency = nextCurrency
    if (archived !== undefined) project.archived = archived
    if (clientId !== undefined) project.clientId = clientId
    if (body.description !== undefined) project.description = str(body, 'description', { max: 2000 }) ?? null
    return projectJson(project)
  })

  router.delete('/api/projects/:id', (ctx) => {
    deleteProject(store, findProject(store, managed(ctx), ctx.params.id!))
    return noContent()
  })

  rateHistoryRoutes(router, store, '/api/projects', (access, id) => findProject(store, access, id))
}

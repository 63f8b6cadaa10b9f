// Tags of the active workspace; a deleted tag leaves every entry, goal, rate and mapping that held it.
import { activeWorkspace, MANAGERS, requireRole, type WorkspaceAccess } from '../access.js'
import type { App } from '../app.js'
import { colorField, conflict, created, noContent, nonEmpty, notFound, type Ctx, type Router } from '../http.js'
import { durationOf } from '../entries.js'
import { authenticate } from '../session.js'
import type { Store, Tag } from '../store.js'
import { tagJson } from '../views.js'

const DEFAULT_COLOR = '#6366f1'

export function findTag(store: Store, access: WorkspaceAccess, id: string): Tag {
  const tag = store.tags.get(id)
  if (!tag || tag.workspaceId !== access.workspace.id) throw notFound('Tag not found')
  return tag
}

function nameTaken(store: Store, workspaceId: string, name: string, exceptId?: string): boolean {
  for (const tag of store.tags.values()) {
    if (tag.workspaceId === workspaceId && tag.id !== exceptId && tag.name.toLowerCase() === name.toLowerCase()) return true
  }
  return false
}

export function createTag(store: Store, workspaceId: string, name: string, tagColor = DEFAULT_COLOR): Tag {
  if (nameTaken(store, workspaceId, name)) throw conflict('A tag with that name already exists')
  const tag: Tag = { id: store.nextId('tag'), workspaceId, name, color: tagColor, createdAt: store.nowIso() }
  store.tags.set(tag.id, tag)
  return tag
}

export function deleteTag(store: Store, tag: Tag): void {
  store.tags.delete(tag.id)
  const touched = new Set<string>()
  for (const entry of store.entries.values()) {
    if (!entry.tagIds.includes(tag.id)) continue
    entry.tagIds = entry.tagIds.filter((id) => id !== tag.id)
    touched.add(entry.userId)
  }
  for (const owner of [...store.projects.values(), ...store.clients.values()]) owner.tagRates = owner.tagRates.filter((r) => r.tagId !== tag.id)
  for (const [id, goal] of store.goals) if (goal.tagId === tag.id) store.goals.delete(id)
  for (const connection of store.connections.values()) delete connection.tagMappings[tag.id]
  for (const userId of touched) store.announce(userId, 'synced', null)
}

export function tagRoutes(router: Router, { store }: App): void {
  const scope = (ctx: Ctx) => activeWorkspace(store, ctx, authenticate(store, ctx).user)
  const managed = (ctx: Ctx) => {
    const access = scope(ctx)
    requireRole(access, MANAGERS, 'change tags')
    return access
  }

  router.get('/api/tags', (ctx) => {
    const access = scope(ctx)
    return [...store.tags.values()]
      .filter((t) => t.workspaceId === access.workspace.id)
      .sort((a, b) => a.name.localeCompare(b.name))
      .map(tagJson)
  })

  // Per tag of the workspace (all members' finished entries): all-time and this month's seconds.
  router.get('/api/tags/stats', (ctx) => {
    const access = scope(ctx)
    const days = ctx.days()
    const now = store.now().getTime()
    const stats: Record<string, { totalDuration: number; monthDuration: number }> = {}
    for (const tag of store.tags.values()) if (tag.workspaceId === access.workspace.id) stats[tag.id] = { totalDuration: 0, monthDuration: 0 }
    for (const entry of store.entries.values()) {
      const seconds = durationOf(entry)
      if (seconds === null) continue
      for (const tagId of entry.tagIds) {
        const row = stats[tagId]
        if (!row) continue
        row.totalDuration += seconds
        if (days.inMonthOf(now, Date.parse(entry.startTime))) row.monthDuration += seconds
      }
    }
    return stats
  })

  router.post('/api/tags', async (ctx) => {
    const access = managed(ctx)
    const body = await ctx.body()
    return created(tagJson(createTag(store, access.workspace.id, nonEmpty(body, 'name', 100), colorField(body))))
  })

  router.get('/api/tags/:id', (ctx) => tagJson(findTag(store, scope(ctx), ctx.params.id!)))

  router.put('/api/tags/:id', async (ctx) => {
    const access = managed(ctx)
    const tag = findTag(store, access, ctx.params.id!)
    const body = await ctx.body()
    const name = body.name === undefined ? undefined : nonEmpty(body, 'name', 100)
    const nextColor = colorField(body)
    if (name !== undefined && nameTaken(store, access.workspace.id, name, tag.id)) throw conflict('A tag with that name already exists')
    if (name !== undefined) tag.name = name
    if (nextColor !== undefined) tag.color = nextColor
    return tagJson(tag)
  })

  router.delete('/api/tags/:id', (ctx) => {
    deleteTag(store, findTag(store, managed(ctx), ctx.params.id!))
    return noContent()
  })
}

// Integrations: the one tracker kind, the caller's connections (secrets write-only), look-ups in the tracker,
// mapping saves, and the links of time entries with their push results and retry.
import type { App } from '../app.js'
import { entryJson, pushLink } from '../entries.js'
import { changeableEntry } from '../access.js'
import { badRequest, bool, created, noContent, notFound, str, type Ctx, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { Connection, EntryLink, Store, TimeEntry, User } from '../store.js'
import {
  matches,
  SECRET_KEYS,
  testSettings,
  trackerActivities,
  trackerCapabilities,
  trackerCustomFields,
  trackerIssues,
  trackerProjects,
  trackerSettingsFields,
  trackerUrl,
  TRACKER_ID,
  TRACKER_NAME,
} from '../tracker.js'

/** A connection as the client reads it: every setting except the secrets. */
export function connectionJson(connection: Connection) {
  const settings: Record<string, string> = {}
  for (const [key, value] of Object.entries(connection.settings)) if (!SECRET_KEYS.has(key)) settings[key] = value
  return {
    instanceId: connection.instanceId,
    name: connection.name,
    enabled: connection.enabled,
    settings,
    // Which write-only settings hold a value, so that the page can show them as set without seeing them.
    storedSecrets: [...SECRET_KEYS].filter((key) => !!connection.settings[key]),
    tagMappings: { ...connection.tagMappings },
    projectMappings: { ...connection.projectMappings },
    activityMappings: structuredClone(connection.activityMappings),
    customFieldMappings: structuredClone(connection.customFieldMappings),
  }
}

/** Settings from a body: known keys only, as strings; on update an empty secret keeps the stored one. */
function readSettings(body: Record<string, unknown>, stored: Record<string, string> = {}): Record<string, string> {
  const raw = body.settings ?? {}
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) throw badRequest('settings must be an object')
  const next: Record<string, string> = {}
  for (const field of trackerSettingsFields) {
    const value = (raw as Record<string, unknown>)[field.key]
    const text = value === undefined || value === null ? '' : String(value)
    if (SECRET_KEYS.has(field.key) && text === '') {
      if (stored[field.key]) next[field.key] = stored[field.key]!
    } else if (text !== '' || field.key in (raw as Record<string, unknown>)) next[field.key] = text
  }
  return next
}

function ownConnection(store: Store, user: User, instanceId: string): Connection {
  const connection = store.connections.get(instanceId)
  if (!connection || connection.userId !== user.id) throw notFound('Connection not found')
  return connection
}

function plainObject(value: unknown, key: string): Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) throw badRequest(`${key} must be an object`)
  return value as Record<string, unknown>
}

function stringMap(value: unknown, key: string): Record<string, string> {
  const map: Record<string, string> = {}
  for (const [k, v] of Object.entries(plainObject(value, key))) {
    if (v === null || v === '') continue
    if (typeof v !== 'string' && typeof v !== 'number') throw badRequest(`${key} values must be ids`)
    map[k] = String(v)
  }
  return map
}

function activityMappings(value: unknown): Record<string, unknown> {
  const body = plainObject(value, 'activityMappings')
  const mappings: Record<string, unknown> = {}
  const fallback = body.default
  if (fallback !== undefined && fallback !== null && fallback !== '') {
    if (typeof fallback !== 'string' && typeof fallback !== 'number') throw badRequest('default must be an activity id')
    mappings.default = String(fallback)
  }
  if (body.workspaces !== undefined) mappings.workspaces = stringMap(body.workspaces, 'workspaces')
  if (body.projects !== undefined) mappings.projects = stringMap(body.projects, 'projects')
  return mappings
}

const fieldId = (value: unknown, key: string): number => {
  if (typeof value !== 'number' || !Number.isInteger(value) || value <= 0) throw badRequest(`${key} must be a positive whole number`)
  return value
}
const optionalText = (value: unknown, key: string): string | undefined => {
  if (value === undefined || value === null || value === '') return undefined
  if (typeof value !== 'string') throw badRequest(`${key} must be a string`)
  return value
}
const withoutUndefined = (record: Record<string, unknown>) => Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined))

/**
 * Tag rows need a tag, a field and a value; the billable row a field and at least one of its two values.
 * Rows of tags deleted since are dropped: the page sends back the rows of tags it does not list.
 */
function customFieldMappings(store: Store, value: unknown): Record<string, unknown> {
  const body = plainObject(value, 'customFieldMappings')
  const rows = body.tags ?? []
  if (!Array.isArray(rows)) throw badRequest('tags must be a list')
  const tags = rows.map((raw) => {
    const row = plainObject(raw, 'tags')
    const value = optionalText(row.value, 'value')
    if (typeof row.tagId !== 'string' || !row.tagId || value === undefined) throw badRequest('Each tag mapping needs a tagId, a fieldId and a value')
    return withoutUndefined({ tagId: row.tagId, fieldId: fieldId(row.fieldId, 'fieldId'), value, format: optionalText(row.format, 'format') })
  })
  const mappings: Record<string, unknown> = { tags: tags.filter((row) => store.tags.has(row.tagId as string)) }
  if (body.billable !== undefined && body.billable !== null) {
    const billable = plainObject(body.billable, 'billable')
    const trueValue = optionalText(billable.trueValue, 'trueValue')
    const falseValue = optionalText(billable.falseValue, 'falseValue')
    if (trueValue === undefined && falseValue === undefined) throw badRequest('The billable mapping needs a value for at least one state')
    mappings.billable = withoutUndefined({ fieldId: fieldId(billable.fieldId, 'fieldId'), trueValue, falseValue, format: optionalText(billable.format, 'format') })
  }
  return mappings
}

function issueTarget(connection: Connection, issue: (typeof trackerIssues)[number], withType: boolean) {
  return {
    ...(withType ? { type: 'issue' as const } : {}),
    id: issue.id,
    key: issue.key,
    title: issue.title,
    url: trackerUrl(connection.settings, `/issues/${issue.id}`),
    projectName: issue.projectName,
    projectId: issue.projectId,
  }
}

export function integrationRoutes(router: Router, app: App): void {
  const { store, pushes } = app
  const caller = (ctx: Ctx) => authenticate(store, ctx).user

  router.get('/api/integrations', (ctx) => {
    const user = caller(ctx)
    return [
      {
        id: TRACKER_ID,
        name: TRACKER_NAME,
        capabilities: { ...trackerCapabilities },
        settingsFields: trackerSettingsFields.map((f) => ({ ...f })),
        instances: [...store.connections.values()].filter((c) => c.userId === user.id).map(connectionJson),
      },
    ]
  })

  router.post('/api/integrations', async (ctx) => {
    const user = caller(ctx)
    const body = await ctx.body()
    if (str(body, 'integrationId', { required: true }) !== TRACKER_ID) throw badRequest('Unknown integration kind')
    const settings = readSettings(body)
    const check = testSettings(settings)
    if (!check.ok) return { ok: false, error: check.error }
    const connection: Connection = {
      instanceId: store.nextId('conn'),
      userId: user.id,
      integrationId: TRACKER_ID,
      name: str(body, 'name', { max: 200 }) ?? '',
      enabled: bool(body, 'enabled') ?? true,
      settings,
      tagMappings: {},
      projectMappings: {},
      activityMappings: {},
      customFieldMappings: {},
      createdAt: store.nowIso(),
    }
    store.connections.set(connection.instanceId, connection)
    return created({ ok: true, instanceId: connection.instanceId })
  })

  router.put('/api/integrations/:instanceId', async (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    const body = await ctx.body()
    const settings = body.settings === undefined ? connection.settings : readSettings(body, connection.settings)
    const check = testSettings(settings)
    if (!check.ok) return { ok: false, error: check.error }
    connection.settings = settings
    const name = str(body, 'name', { max: 200 })
    const enabled = bool(body, 'enabled')
    if (name !== undefined) connection.name = name
    if (enabled !== undefined) connection.enabled = enabled
    return { ok: true }
  })

  router.delete('/api/integrations/:instanceId', (ctx) => {
    const user = caller(ctx)
    const connection = ownConnection(store, user, ctx.params.instanceId!)
    store.connections.delete(connection.instanceId)
    for (const entry of store.entries.values()) {
      if (entry.userId === user.id) entry.links = entry.links.filter((l) => l.instanceId !== connection.instanceId)
    }
    return noContent()
  })

  // With a kind's id the body's settings are tested as they stand; with a connection's id an empty secret means the stored one.
  router.post('/api/integrations/:id/test', async (ctx) => {
    const user = caller(ctx)
    const body = await ctx.rawBody()
    const given = { settings: body === undefined ? {} : plainObject(body, 'body') }
    if (ctx.params.id === TRACKER_ID) return { ...testSettings(readSettings(given)) }
    const connection = ownConnection(store, user, ctx.params.id!)
    return { ...testSettings(readSettings(given, connection.settings)) }
  })

  router.get('/api/integrations/:instanceId/issues', (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    const q = ctx.query.get('q') ?? ''
    const projectId = ctx.query.get('projectId')
    return trackerIssues
      .filter((i) => (!projectId || i.projectId === projectId) && (matches(i.title, q) || matches(i.key, q) || i.id === q.replace(/^#/, '')))
      .slice(0, 20)
      .map((i) => issueTarget(connection, i, false))
  })

  router.get('/api/integrations/:instanceId/search', (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    const q = ctx.query.get('q') ?? ''
    const issues = trackerIssues
      .filter((i) => matches(i.title, q) || matches(i.key, q) || i.id === q.replace(/^#/, ''))
      .slice(0, 10)
      .map((i) => issueTarget(connection, i, true))
    const projects = trackerProjects
      .filter((p) => matches(p.name, q))
      .slice(0, 10)
      .map((p) => ({ type: 'project' as const, id: p.id, key: p.id, title: p.name, url: trackerUrl(connection.settings, `/projects/${p.id}`) }))
    return { targets: [...issues, ...projects], issuesFailed: false, projectsFailed: false }
  })

  router.get('/api/integrations/:instanceId/projects', (ctx) => {
    ownConnection(store, caller(ctx), ctx.params.instanceId!)
    const offset = Math.max(0, Number(ctx.query.get('offset') ?? 0) || 0)
    const limit = Math.min(200, Math.max(1, Number(ctx.query.get('limit') ?? 50) || 50))
    const search = ctx.query.get('search') ?? ''
    const found = trackerProjects.filter((p) => !search || matches(p.name, search))
    return { projects: found.slice(offset, offset + limit).map((p) => ({ ...p })), total: found.length }
  })

  router.get('/api/integrations/:instanceId/activities', (ctx) => {
    ownConnection(store, caller(ctx), ctx.params.instanceId!)
    return trackerActivities.map((a) => ({ ...a }))
  })

  router.get('/api/integrations/:instanceId/custom-fields', (ctx) => {
    ownConnection(store, caller(ctx), ctx.params.instanceId!)
    return { fields: structuredClone(trackerCustomFields), available: true }
  })

  // ---- mapping saves: the body is the whole map, which replaces the stored one ----

  router.patch('/api/integrations/:instanceId/tag-mappings', async (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    connection.tagMappings = stringMap(await ctx.body(), 'tagMappings')
    return connectionJson(connection)
  })

  router.patch('/api/integrations/:instanceId/project-mappings', async (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    connection.projectMappings = stringMap(await ctx.body(), 'projectMappings')
    return connectionJson(connection)
  })

  router.patch('/api/integrations/:instanceId/activity-mappings', async (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    connection.activityMappings = activityMappings(await ctx.body())
    return connectionJson(connection)
  })

  router.patch('/api/integrations/:instanceId/custom-field-mappings', async (ctx) => {
    const connection = ownConnection(store, caller(ctx), ctx.params.instanceId!)
    connection.customFieldMappings = customFieldMappings(store, await ctx.body())
    return connectionJson(connection)
  })

  // ---- links of time entries ----

  /** The caller's own entry (their running one from any workspace) and one of their connections. */
  const linkTarget = (ctx: Ctx): { user: User; entry: TimeEntry; connection: Connection } => {
    const user = caller(ctx)
    const entry = changeableEntry(store, ctx, user, ctx.params.entryId!)
    return { user, entry, connection: ownConnection(store, user, ctx.params.instanceId!) }
  }

  const announce = (user: User, entry: TimeEntry) => store.announce(user.id, entry.endTime === null ? 'updated' : 'synced', entry.id)

  router.put('/api/time-entries/:entryId/links/:instanceId', async (ctx) => {
    const { user, entry, connection } = linkTarget(ctx)
    const body = await ctx.body()
    const linkType = str(body, 'linkType') ?? 'issue'
    if (linkType !== 'issue' && linkType !== 'project') throw badRequest('linkType must be "issue" or "project"')
    const activity = body.activityId
    if (activity !== undefined && activity !== null && !Number.isFinite(Number(activity))) throw badRequest('activityId must be a number')
    const link: EntryLink = {
      integrationId: connection.integrationId,
      instanceId: connection.instanceId,
      linkType,
      externalIssueId: str(body, 'externalIssueId', { required: true, max: 200 })!,
      externalIssueKey: str(body, 'externalIssueKey', { max: 200 }) ?? '',
      externalIssueTitle: str(body, 'externalIssueTitle', { max: 1000 }) ?? '',
      externalIssueUrl: str(body, 'externalIssueUrl', { max: 2000 }) ?? '',
      externalProjectName: str(body, 'externalProjectName', { max: 1000 }) ?? null,
      activityId: activity === undefined || activity === null ? null : Number(activity),
      pushError: null,
      pushedAt: null,
    }
    entry.links = [...entry.links.filter((l) => l.instanceId !== connection.instanceId), link]
    entry.updatedAt = store.nowIso()
    const pushResults = entry.endTime === null ? [] : [pushLink(store, pushes, entry, link)]
    announce(user, entry)
    return { ...entryJson(store, entry), pushResults }
  })

  router.delete('/api/time-entries/:entryId/links/:instanceId', (ctx) => {
    const { user, entry, connection } = linkTarget(ctx)
    if (!entry.links.some((l) => l.instanceId === connection.instanceId)) throw notFound('Link not found')
    entry.links = entry.links.filter((l) => l.instanceId !== connection.instanceId)
    entry.updatedAt = store.nowIso()
    announce(user, entry)
    return noContent()
  })

  router.post('/api/time-entries/:entryId/links/:instanceId/retry', (ctx) => {
    const { user, entry, connection } = linkTarget(ctx)
    const link = entry.links.find((l) => l.instanceId === connection.instanceId)
    if (!link) throw notFound('Link not found')
    const result = pushLink(store, pushes, entry, link)
    announce(user, entry)
    return { ok: result.ok, ...(result.ok ? {} : { error: result.error }), link: { ...link } }
  })
}

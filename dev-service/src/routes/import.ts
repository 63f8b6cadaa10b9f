// The bulk import of time entries: every row and mapping is checked before anything is stored, so
// that a refused import leaves nothing behind; projects and tags named by the rows are matched,
// created once per name (by those whose role may create them) or left out as the mappings say. A part
// of an import sent in parts is stored once (see import-parts).
import { activeWorkspace, MANAGERS, TRACKERS, requireRole } from '../access.js'
import type { App } from '../app.js'
import { inEntryRange, pushLink } from '../entries.js'
import { badRequest, characterCount, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { EntryLink, Store, TimeEntry } from '../store.js'
import { TRACKER_ID } from '../tracker.js'
import { createProject } from './projects.js'
import { createTag } from './tags.js'

type Action = 'match' | 'create' | 'skip'
interface Mapping {
  action: Action
  matchedId?: string
}

interface Row {
  description: string
  billable: boolean
  startTime: string
  endTime: string
  projectName: string | null
  tagNames: string[]
  links: Omit<EntryLink, 'pushError' | 'pushedAt'>[]
}

// A 10 MB file (the most the import page accepts) grows in the request: every row becomes an object
// with six named members and its times full instants, so a file of short rows (17 bytes for a bare
// start) becomes about seven times as large. The route takes ten times the file limit.
const MAX_IMPORT_BODY_BYTES = 100 * 1024 * 1024

// The longest names the project and tag routes accept.
const MAX_PROJECT_NAME = 200
const MAX_TAG_NAME = 100

const ISO = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?$/i

/**
 * An ISO 8601 date-time (local time without a zone) as an instant, read field by field rather than by
 * Date.parse, which rolls 31 April over to 1 May; null when it is not one.
 */
export function readInstant(text: string): number | null {
  const m = ISO.exec(text)
  if (!m) return null
  const [year, month, day, hour, minute, second] = m.slice(1, 7).map((part) => Number(part ?? 0)) as number[]
  const ms = Number((m[7] ?? '').slice(0, 3).padEnd(3, '0'))
  const date = new Date(0)
  const zone = m[8]
  if (zone === undefined) {
    date.setFullYear(year!, month! - 1, day!)
    date.setHours(hour!, minute!, second!, ms)
    if (date.getFullYear() !== year || date.getMonth() !== month! - 1 || date.getDate() !== day) return null
  } else {
    date.setUTCFullYear(year!, month! - 1, day!)
    date.setUTCHours(hour!, minute!, second!, ms)
    if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month! - 1 || date.getUTCDate() !== day) return null
  }
  if (hour! > 23 || minute! > 59 || second! > 59) return null
  if (zone === undefined) return date.getTime()
  if (zone.toUpperCase() === 'Z') return date.getTime()
  const zoneHours = Number(zone.slice(1, 3))
  const zoneMinutes = zone.length > 3 ? Number(zone.slice(-2)) : 0
  if (zoneHours > 23 || zoneMinutes > 59) return null
  return date.getTime() - (zone[0] === '-' ? -1 : 1) * (zoneHours * 60 + zoneMinutes) * 60_000
}

/** The import's key and the part's number, when the import is sent in parts; null otherwise. */
function readPartKey(body: Record<string, unknown>): { key: string; part: number } | null {
  if (body.importKey === undefined || body.importKey === null) return null
  const key = body.importKey
  if (typeof key !== 'string' || !/^[\w-]{1,100}$/.test(key)) throw badRequest('importKey must be 1 to 100 letters, digits, "-" or "_"')
  if (!Number.isSafeInteger(body.part) || (body.part as number) < 1) throw badRequest('part must be a whole number from 1')
  return { key, part: body.part as number }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

const optionalText = (value: unknown) => value === undefined || value === null || typeof value === 'string'

function readLink(raw: unknown, where: string): Row['links'][number] {
  if (!isRecord(raw)) throw badRequest(`${where} is not an object`)
  const required = ['integrationId', 'instanceId', 'externalIssueId', 'externalIssueKey'] as const
  for (const key of required) {
    if (typeof raw[key] !== 'string' || raw[key] === '') throw badRequest(`${where}: ${key} is required`)
  }
  for (const key of ['externalIssueTitle', 'externalIssueUrl', 'externalProjectName'] as const) {
    if (!optionalText(raw[key])) throw badRequest(`${where}: ${key} must be a string`)
  }
  if (raw.activityId !== undefined && raw.activityId !== null && typeof raw.activityId !== 'number') {
    throw badRequest(`${where}: activityId must be a number`)
  }
  return {
    integrationId: raw.integrationId as string,
    instanceId: raw.instanceId as string,
    linkType: 'issue',
    externalIssueId: raw.externalIssueId as string,
    externalIssueKey: raw.externalIssueKey as string,
    externalIssueTitle: (raw.externalIssueTitle as string | undefined) ?? '',
    externalIssueUrl: (raw.externalIssueUrl as string | undefined) ?? '',
    externalProjectName: (raw.externalProjectName as string | null | undefined) ?? null,
    activityId: (raw.activityId as number | null | undefined) ?? null,
  }
}

function readRow(raw: unknown, n: number): Row {
  const where = `Entry ${n}`
  if (!isRecord(raw)) throw badRequest(`${where} is not an object`)
  if (typeof raw.startTime !== 'string' || raw.startTime === '') throw badRequest(`${where}: startTime is required`)
  const start = readInstant(raw.startTime)
  if (start === null) throw badRequest(`${where}: startTime must be an ISO 8601 date-time`)
  if (!inEntryRange(start)) throw badRequest(`${where}: startTime must lie between 1970 and 2100`)
  let end = start
  if (raw.endTime !== undefined && raw.endTime !== null) {
    const endAt = typeof raw.endTime === 'string' ? readInstant(raw.endTime) : null
    if (endAt === null) throw badRequest(`${where}: endTime must be an ISO 8601 date-time`)
    // An end at the start is an entry of 0 s, as an entry without an end is stored.
    if (endAt < start) throw badRequest(`${where}: endTime must be after startTime`)
    if (!inEntryRange(endAt)) throw badRequest(`${where}: endTime must lie between 1970 and 2100`)
    end = endAt
  }
  if (!optionalText(raw.description)) throw badRequest(`${where}: description must be a string`)
  const description = (raw.description as string | undefined) ?? ''
  if (characterCount(description) > 3000) throw badRequest(`${where}: description is too long`)
  if (raw.billable !== undefined && raw.billable !== null && typeof raw.billable !== 'boolean') throw badRequest(`${where}: billable must be a boolean`)
  if (!optionalText(raw.projectName)) throw badRequest(`${where}: projectName must be a string`)
  if (typeof raw.projectName === 'string' && characterCount(raw.projectName.trim()) > MAX_PROJECT_NAME) {
    throw badRequest(`${where}: projectName may have at most ${MAX_PROJECT_NAME} characters`)
  }
  const tagNames = raw.tagNames ?? []
  if (!Array.isArray(tagNames) || tagNames.some((name) => typeof name !== 'string')) throw badRequest(`${where}: tagNames must be a list of names`)
  if ((tagNames as string[]).some((name) => characterCount(name.trim()) > MAX_TAG_NAME)) throw badRequest(`${where}: a tag name may have at most ${MAX_TAG_NAME} characters`)
  const links = raw.links ?? []
  if (!Array.isArray(links)) throw badRequest(`${where}: links must be a list`)
  return {
    description,
    billable: (raw.billable as boolean | undefined) ?? true,
    startTime: new Date(start).toISOString(),
    // An entry without an end is kept as a zero-length entry, never as a running timer.
    endTime: new Date(end).toISOString(),
    projectName: typeof raw.projectName === 'string' && raw.projectName.trim() !== '' ? raw.projectName.trim() : null,
    tagNames: [...new Set((tagNames as string[]).map((name) => name.trim()).filter(Boolean))],
    links: links.map((link, i) => readLink(link, `${where}, link ${i + 1}`)),
  }
}

/** Names that differ only in blanks around them or in case are one name, as tag names already are. */
const nameKey = (name: string) => name.trim().toLowerCase()

/** The mappings by name key; of two spellings of one name, the first counts. */
function readMappings(value: unknown, what: string): Map<string, Mapping> {
  if (value === undefined || value === null) return new Map()
  if (!isRecord(value)) throw badRequest(`${what} mappings must be an object`)
  const mappings = new Map<string, Mapping>()
  for (const [name, raw] of Object.entries(value)) {
    if (!isRecord(raw) || !['match', 'create', 'skip'].includes(raw.action as string)) {
      throw badRequest(`${what} mapping of "${name}" must have the action match, create or skip`)
    }
    if (raw.action === 'match' && typeof raw.matchedId !== 'string') throw badRequest(`${what} mapping of "${name}" needs matchedId`)
    const key = nameKey(name)
    if (!mappings.has(key)) mappings.set(key, { action: raw.action as Action, matchedId: raw.matchedId as string | undefined })
  }
  return mappings
}

type Named = { id: string; workspaceId: string; name: string }

/**
 * Turns the rows' names into ids: a mapping's match (checked up front), nothing for skip, one new record
 * per name for create; a name without a mapping takes a record of the same name, else a new one.
 */
class NameResolver {
  readonly created: string[] = []
  /** The id of each record created, by its name: an import sent in parts maps later parts onto them. */
  readonly createdIds: Record<string, string> = Object.create(null)
  private ids = new Map<string, string | null>()

  constructor(
    private records: () => Iterable<Named>,
    private mappings: Map<string, Mapping>,
    private workspaceId: string,
    private what: string,
    private create: (name: string) => { id: string },
    /** Tags are unique by name: "create" then takes an existing tag of that name. */
    private uniqueNames: boolean,
    /** Throws when the caller may not create these records. */
    private ensureMayCreate: () => void,
  ) {}

  private sameName(name: string): Named | undefined {
    for (const record of this.records()) {
      if (record.workspaceId === this.workspaceId && nameKey(record.name) === nameKey(name)) return record
    }
    return undefined
  }

  /** The record of the same name that a name without a match or skip takes, if any. */
  private existingFor(name: string): Named | undefined {
    return this.mappings.get(nameKey(name))?.action === 'create' && !this.uniqueNames ? undefined : this.sameName(name)
  }

  /**
   * Fails before anything is stored when a used match names nothing in the workspace, or when a name
   * would create a record the caller may not create.
   */
  check(name: string): void {
    const mapping = this.mappings.get(nameKey(name))
    if (mapping?.action === 'skip') return
    if (mapping?.action === 'match') {
      for (const record of this.records()) if (record.id === mapping.matchedId && record.workspaceId === this.workspaceId) return
      throw badRequest(`${this.what} mapping of "${name}" names nothing in this workspace`)
    }
    if (!this.existingFor(name)) this.ensureMayCreate()
  }

  resolve(name: string): string | null {
    const key = nameKey(name)
    if (this.ids.has(key)) return this.ids.get(key)!
    const mapping = this.mappings.get(key)
    let id: string | null = null
    if (mapping?.action === 'match') id = mapping.matchedId!
    else if (mapping?.action !== 'skip') {
      const existing = this.existingFor(name)
      if (existing) id = existing.id
      else {
        id = this.create(name).id
        this.created.push(name)
        this.createdIds[name] = id
      }
    }
    this.ids.set(key, id)
    return id
  }
}

function storeEntry(store: Store, fields: Omit<TimeEntry, 'id' | 'createdAt' | 'updatedAt'>): TimeEntry {
  const now = store.nowIso()
  const entry: TimeEntry = { ...fields, id: store.nextId('te'), createdAt: now, updatedAt: now }
  store.entries.set(entry.id, entry)
  return entry
}

export function importRoutes(router: Router, app: App): void {
  const { store, pushes } = app

  router.post('/api/time-entries/import', async (ctx) => {
    const user = authenticate(store, ctx).user
    const access = activeWorkspace(store, ctx, user)
    requireRole(access, TRACKERS, 'import entries')
    const body = await ctx.body(MAX_IMPORT_BODY_BYTES)
    const workspaceId = access.workspace.id
    // A part stored before is answered as it was then, whatever changed since, and stored no second time.
    const partKey = readPartKey(body)
    const owner = `${user.id} ${workspaceId}`
    const earlier = partKey && store.importParts.answered(owner, partKey.key, partKey.part, store.now().getTime())
    if (earlier) return earlier
    if (!Array.isArray(body.entries)) throw badRequest('entries must be a list')

    const rows = body.entries.map((raw, index) => readRow(raw, index + 1))
    const projects = new NameResolver(
      () => store.projects.values(),
      readMappings(body.projectMappings, 'Project'),
      workspaceId,
      'Project',
      (name) => createProject(store, workspaceId, { name }),
      false,
      () => requireRole(access, MANAGERS, 'create projects'),
    )
    const tags = new NameResolver(
      () => store.tags.values(),
      readMappings(body.tagMappings, 'Tag'),
      workspaceId,
      'Tag',
      (name) => createTag(store, workspaceId, name),
      true,
      () => requireRole(access, MANAGERS, 'create tags'),
    )
    // One check per name, in the spelling first met.
    const firstSpellings = (names: string[]) => new Map(names.reverse().map((name) => [nameKey(name), name])).values()
    for (const name of firstSpellings(rows.flatMap((row) => (row.projectName ? [row.projectName] : [])))) projects.check(name)
    for (const name of firstSpellings(rows.flatMap((row) => row.tagNames))) tags.check(name)

    // Nothing below can fail: every row and used mapping has been checked.
    let linksCreated = 0
    let linksPushed = 0
    for (const row of rows) {
      const links: EntryLink[] = []
      // An entry holds one link per connection; a second one through the same connection is dropped.
      for (const link of row.links) {
        if (links.some((l) => l.instanceId === link.instanceId)) continue
        links.push({ ...link, pushError: null, pushedAt: null })
      }
      const entry = storeEntry(store, {
        workspaceId,
        userId: user.id,
        description: row.description,
        projectId: row.projectName ? projects.resolve(row.projectName) : null,
        tagIds: [...new Set(row.tagNames.map((name) => tags.resolve(name)).filter((id): id is string => id !== null))],
        billable: row.billable,
        startTime: row.startTime,
        endTime: row.endTime,
        links,
      })
      linksCreated += links.length
      // Hours go out only through the caller's own connections; links through any other are kept as given.
      for (const link of links) {
        const connection = store.connections.get(link.instanceId)
        if (link.integrationId !== TRACKER_ID || connection?.userId !== user.id || connection.integrationId !== link.integrationId) continue
        if (pushLink(store, pushes, entry, link).ok) linksPushed++
      }
    }
    store.announce(user.id, 'synced', null)
    const answer = {
      created: rows.length,
      newProjects: projects.created,
      newTags: tags.created,
      createdProjectIds: projects.createdIds,
      createdTagIds: tags.createdIds,
      linksCreated,
      linksPushed,
    }
    if (partKey) store.importParts.remember(owner, partKey.key, partKey.part, answer, store.now().getTime())
    return answer
  })
}

// Time entries as the client reads them, and the push of their time to linked trackers.
import { badRequest, instant } from './http.js'
import type { EntryLink, Store, TimeEntry } from './store.js'
import { TRACKER_ID, type PushSwitch } from './tracker.js'
import { tagJson } from './views.js'

const EARLIEST = Date.parse('1970-01-01T00:00:00Z')
const LATEST = Date.parse('2100-01-01T00:00:00Z')

/** Whether an instant (ms) lies in the years a real service keeps entries for: 1970 up to 2100. */
export function inEntryRange(time: number): boolean {
  return time >= EARLIEST && time <= LATEST
}

/** An entry's start or end as sent: an ISO 8601 instant from 1970 up to 2100, as a real service keeps. */
export function entryInstant(body: Record<string, unknown>, key: string): string | null | undefined {
  const value = instant(body, key)
  if (typeof value !== 'string') return value
  if (!inEntryRange(Date.parse(value))) throw badRequest(`${key} must lie between 1970 and 2100`)
  return value
}

/**
 * The whole seconds from one instant (ms) to another: the rule for every duration the service counts,
 * rounded down, so that a part of a second is never counted before it has passed.
 */
export function wholeSecondsBetween(startMs: number, endMs: number): number {
  return Math.max(0, Math.floor((endMs - startMs) / 1000))
}

export function durationOf(entry: Pick<TimeEntry, 'startTime' | 'endTime'>): number | null {
  if (entry.endTime === null) return null
  return wholeSecondsBetween(Date.parse(entry.startTime), Date.parse(entry.endTime))
}

export function entryJson(store: Store, entry: TimeEntry) {
  const project = entry.projectId ? store.projects.get(entry.projectId) : undefined
  return {
    id: entry.id,
    description: entry.description,
    projectId: project ? project.id : null,
    project: project ? { id: project.id, name: project.name, color: project.color, clientId: project.clientId } : null,
    startTime: entry.startTime,
    endTime: entry.endTime,
    duration: durationOf(entry),
    billable: entry.billable,
    timeEntryTags: entry.tagIds.flatMap((id) => {
      const tag = store.tags.get(id)
      return tag ? [{ tag: tagJson(tag) }] : []
    }),
    links: entry.links.map((link) => ({ ...link })),
    workspaceId: entry.workspaceId,
    userId: entry.userId,
    createdAt: entry.createdAt,
    updatedAt: entry.updatedAt,
  }
}

export interface PushResult {
  integrationId: string
  instanceId: string
  ok: boolean
  error?: string
}

/** Pushes one link's time: records `pushedAt` or `pushError` on the link and answers the result. */
export function pushLink(store: Store, pushes: PushSwitch, entry: TimeEntry, link: EntryLink): PushResult {
  const connection = store.connections.get(link.instanceId)
  let error: string | null
  if (entry.endTime === null) error = 'The entry is still running'
  else if (!connection) error = 'The connection no longer exists'
  else if (!connection.enabled) error = 'The connection is disabled'
  else error = pushes.outcome(link.instanceId)
  if (error === null) {
    link.pushedAt = store.nowIso()
    link.pushError = null
    return { integrationId: link.integrationId, instanceId: link.instanceId, ok: true }
  }
  link.pushError = error
  return { integrationId: link.integrationId, instanceId: link.instanceId, ok: false, error }
}

/** Pushes a finished entry's time through every link whose connection pushes time; a running entry pushes nothing. */
export function pushEntry(store: Store, pushes: PushSwitch, entry: TimeEntry): PushResult[] {
  if (entry.endTime === null) return []
  return entry.links.filter((link) => link.integrationId === TRACKER_ID).map((link) => pushLink(store, pushes, entry, link))
}

/** Entries of one user (null: of every member) in one workspace, newest first, optionally within [from, to) and by project or tag. */
export function queryEntries(
  store: Store,
  filter: { workspaceId: string; userId: string | null; from?: number; to?: number; projectId?: string; tagId?: string; finishedOnly?: boolean },
): TimeEntry[] {
  const list: TimeEntry[] = []
  for (const entry of store.entries.values()) {
    if (entry.workspaceId !== filter.workspaceId || (filter.userId !== null && entry.userId !== filter.userId)) continue
    if (filter.finishedOnly && entry.endTime === null) continue
    const start = Date.parse(entry.startTime)
    if (filter.from !== undefined && start < filter.from) continue
    if (filter.to !== undefined && start >= filter.to) continue
    if (filter.projectId !== undefined && entry.projectId !== filter.projectId) continue
    if (filter.tagId !== undefined && !entry.tagIds.includes(filter.tagId)) continue
    list.push(entry)
  }
  return list.sort((a, b) => Date.parse(b.startTime) - Date.parse(a.startTime) || (a.id < b.id ? 1 : -1))
}

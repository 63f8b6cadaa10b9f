// Small builders of time entries for the timer's tests.
import type { TimeEntry, TimeEntryUpdateRequest } from '../time-entry-types'

let nextId = 1

/** An ended entry of `minutes` starting at a local date-time; tags by id, with matching names. */
export function entryAt(
  start: Date,
  minutes: number,
  fields: Partial<TimeEntry> & { tags?: string[] } = {},
): TimeEntry {
  const { tags = [], ...rest } = fields
  const end = new Date(start.getTime() + minutes * 60_000)
  return {
    id: String(nextId++),
    description: 'Work',
    projectId: null,
    project: null,
    startTime: start.toISOString(),
    endTime: end.toISOString(),
    duration: minutes * 60,
    billable: true,
    timeEntryTags: tags.map((id) => ({ tag: { id, name: `tag ${id}`, color: '#888888' } })),
    workspaceId: 'w1',
    ...rest,
  }
}

/** The entry as a service stores an update of it: the body's fields over it, tags by id, the duration again. */
export function updatedEntry(entry: TimeEntry, body: TimeEntryUpdateRequest): TimeEntry {
  const { tagIds, ...rest } = body
  const next: TimeEntry = { ...entry, ...rest }
  if (tagIds) next.timeEntryTags = tagIds.map((id) => ({ tag: { id, name: id, color: '#888888' } }))
  if (next.endTime) next.duration = (Date.parse(next.endTime) - Date.parse(next.startTime)) / 1000
  return next
}

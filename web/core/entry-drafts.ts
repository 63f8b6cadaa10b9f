// The user's edits of time entries: one draft per entry, whichever screen made them (the timer bar, the
// widget, the link section, a row, a report, the calendar), and one line of saves per entry.
import { updateTimeEntry } from './requests/time-entries'
import { createDraftStore, type FieldChecks } from './record-drafts'
import { entryTagIds, type Id, type TimeEntry } from './time-entry-types'

/** The fields of an entry a user edits. */
export interface EntryFields {
  description: string
  projectId: Id | null
  tagIds: Id[]
  billable: boolean
  startTime: string
  endTime: string | null
}

const isTime = (v: unknown) => typeof v === 'string' && !Number.isNaN(Date.parse(v))

/** The checks of the fields a timer's form shows, which a draft of the next timer shares. */
export const formFieldChecks: FieldChecks<Pick<EntryFields, 'description' | 'projectId' | 'tagIds' | 'billable'>> = {
  description: (v) => typeof v === 'string',
  projectId: (v) => v === null || typeof v === 'string',
  tagIds: (v) => Array.isArray(v) && v.every((id) => typeof id === 'string'),
  billable: (v) => typeof v === 'boolean',
}

export const entryDrafts = createDraftStore<EntryFields>({
  kind: 'entry',
  checks: {
    ...formFieldChecks,
    startTime: isTime,
    endTime: (v) => v === null || isTime(v),
  },
})

/** An entry's fields as the service sent them: a missing description is empty, a missing flag billable. */
export function entryFields(entry: TimeEntry): EntryFields {
  return {
    description: entry.description ?? '',
    projectId: entry.projectId ?? null,
    tagIds: entryTagIds(entry),
    billable: entry.billable ?? true,
    startTime: entry.startTime,
    endTime: entry.endTime,
  }
}

// Who is told of each entry a save of the user's edits stored: the lists that show it, so that a copy of it
// on another screen (a row, after a save from the timer bar) never stays behind the service.
const storedListeners = new Set<(entry: TimeEntry) => void>()

/** Calls `listener` with each entry a save of edits stored, as the service answered, before the next write of it leaves. */
export function onEntryStored(listener: (entry: TimeEntry) => void): () => void {
  storedListeners.add(listener)
  return () => storedListeners.delete(listener)
}

/**
 * Saves the user's edits of `entry` through its line: only the fields they edited, over `latest()` (the
 * freshest copy of the entry the caller knows) as it stands when the request leaves. Null when nothing was edited.
 */
export function saveEntryEdits(entry: Pick<TimeEntry, 'id' | 'workspaceId'>, latest: () => TimeEntry): Promise<TimeEntry | null> {
  return entryDrafts.save(entry.id, () => entryFields(latest()), async (changes) => {
    const stored = await updateTimeEntry(entry.workspaceId, entry.id, changes)
    for (const listener of storedListeners) listener(stored)
    return stored
  })
}

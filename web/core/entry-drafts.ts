// The user's edits of time entries: one draft per entry, whichever screen made them (the timer bar, the
// widget, the link section, a row, a report, the calendar), and one line of saves per entry (its writes:
// web/core/lines/time-entries.ts).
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

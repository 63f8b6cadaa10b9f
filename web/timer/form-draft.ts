// The timer form as a draft: its values, what it last showed of the running entry, and which fields the
// user changed since. A write built from the form carries those fields only, never a copy of the rest.
import { entryTagIds, type Id, type TimeEntry } from '../core/time-entry-types'

export interface FormValues {
  description: string
  projectId: Id | null
  tagIds: Id[]
  billable: boolean
}

export type FormField = keyof FormValues

const FIELDS: readonly FormField[] = ['description', 'projectId', 'tagIds', 'billable']

export function emptyForm(): FormValues {
  return { description: '', projectId: null, tagIds: [], billable: true }
}

/** The form's values for an entry: a missing description is empty, a missing flag billable. */
export function entryValues(entry: TimeEntry): FormValues {
  return { description: entry.description ?? '', projectId: entry.projectId ?? null, tagIds: entryTagIds(entry), billable: entry.billable ?? true }
}

function sameIds(a: readonly Id[], b: readonly Id[]): boolean {
  return a.length === b.length && a.every((id) => b.includes(id))
}

/** Tags are a choice, not a sequence: the same ids in another order are no change. */
export function sameField<F extends FormField>(field: F, a: FormValues[F], b: FormValues[F]): boolean {
  return field === 'tagIds' ? sameIds(a as Id[], b as Id[]) : a === b
}

/** The fields of `form` that differ from what it showed (`shown`), with the form's values. */
export function changedFields(form: FormValues, shown: FormValues): Partial<FormValues> {
  const changes: Partial<FormValues> = {}
  for (const field of FIELDS) {
    if (!sameField(field, form[field], shown[field])) Object.assign(changes, { [field]: copy(form[field]) })
  }
  return changes
}

/** The form once the entry it showed (`shown`) has become `next`: the user's changes stay, the rest follows. */
export function followEntry(form: FormValues, shown: FormValues, next: FormValues): FormValues {
  const changes = changedFields(form, shown)
  return { ...next, tagIds: [...next.tagIds], ...changes }
}

function copy<T>(value: T): T {
  return Array.isArray(value) ? ([...value] as T) : value
}

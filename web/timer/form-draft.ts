// The timer form as a draft: its values, and which fields the user edited (each marked with the number of
// the edit that last set it). A write built from the form carries the edited fields only, never a copy of
// the rest, and never a value the app put there itself.
import { entryTagIds, type Id, type TimeEntry } from '../core/time-entry-types'

export interface FormValues {
  description: string
  projectId: Id | null
  tagIds: Id[]
  billable: boolean
}

export type FormField = keyof FormValues

/** Per edited field, the number of the user's edit that last set it. */
export type EditMarks = Partial<Record<FormField, number>>

export const FORM_FIELDS: readonly FormField[] = ['description', 'projectId', 'tagIds', 'billable']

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

/** The values of the edited fields. */
export function editedValues(values: FormValues, marks: EditMarks): Partial<FormValues> {
  const edited: Partial<FormValues> = {}
  for (const field of FORM_FIELDS) {
    if (marks[field] !== undefined) Object.assign(edited, { [field]: copy(values[field]) })
  }
  return edited
}

/** The marks left once the values of `saved` are stored: a field edited again since stays marked. */
export function marksAfterSave(marks: EditMarks, saved: EditMarks): EditMarks {
  const left: EditMarks = {}
  for (const field of FORM_FIELDS) {
    if (marks[field] !== undefined && marks[field] !== saved[field]) left[field] = marks[field]
  }
  return left
}

export function copy<T>(value: T): T {
  return Array.isArray(value) ? ([...value] as T) : value
}

// The timer form as a draft: its values, and which fields the user edited (each marked with the number of
// the edit that last set it). A write built from the form carries the edited fields only, never a copy of
// the rest, and never a value the app put there itself.
import type { EditMarks as DraftMarks } from '../core/edit-draft'
import { entryTagIds, type Id, type TimeEntry } from '../core/time-entry-types'

// The marks, the edited values and their copies are those of every draft.
export { copyValue as copy, editedValues, marksAfterSave } from '../core/edit-draft'

export interface FormValues {
  description: string
  projectId: Id | null
  tagIds: Id[]
  billable: boolean
}

export type FormField = keyof FormValues

/** Per edited field, the number of the user's edit that last set it. */
export type EditMarks = DraftMarks<FormValues>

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

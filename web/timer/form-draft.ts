// The timer form's fields, and the draft of the next timer while none runs: kept in storage like every
// draft, so that what the user typed for it survives a reload, a closed window or a quit.
import { formFieldChecks } from '../core/entry-drafts'
import { createDraftStore } from '../core/record-drafts'
import type { Id } from '../core/time-entry-types'

export interface FormValues {
  description: string
  projectId: Id | null
  tagIds: Id[]
  billable: boolean
}

export type FormField = keyof FormValues

export const FORM_FIELDS: readonly FormField[] = ['description', 'projectId', 'tagIds', 'billable']

export function emptyForm(): FormValues {
  return { description: '', projectId: null, tagIds: [], billable: true }
}

/** The form's fields of any record that has them. */
export function formValuesOf(values: FormValues): FormValues {
  return { description: values.description, projectId: values.projectId, tagIds: [...values.tagIds], billable: values.billable }
}

/** The one draft of the idle form, edited over an empty form. */
export const IDLE = 'idle'

export const idleDrafts = createDraftStore<FormValues>({
  kind: 'timer-idle',
  checks: formFieldChecks,
})

// What every line module does with a record that a form edits: the form's kind names the record's line and
// its draft, so a write from elsewhere goes after the form's saves, and a delete ends the draft.
import { recordKey, writeInLine } from '../save-line'
import { recordDrafts, type RecordForm } from '../use-record-form'
import type { FieldChecks } from '../record-drafts'

export interface FormKind<V> {
  kind: string
  checks?: FieldChecks<V>
}

/** The line of the record `id` of a form kind. */
export const lineOf = <V>(form: FormKind<V>, id: string) => recordKey(form.kind, id)

/** Deletes the record through its line, after its saves under way; once it is gone, its draft goes too. */
export async function deleteInLine<V extends object>(form: FormKind<V>, id: string, send: () => Promise<unknown>): Promise<void> {
  await writeInLine(lineOf(form, id), send)
  recordDrafts(form).drop(id)
}

/** Saves the user's edits of the form's record through its line with `send`, as they stand when it leaves. */
export function submitInLine<R, V extends object>(form: RecordForm<R, V>, send: (id: string, changes: Partial<V>) => Promise<R | void>) {
  const id = form.editingKey.value
  return form.submit((changes) => send(id!, changes))
}

/** An emptied description is sent as none. */
export function withDescriptionOrNone<C extends { description?: string | null }>({ description, ...changes }: C): Omit<C, 'description'> & { description?: string | null } {
  return { ...changes, ...(description === undefined ? {} : { description: description || null }) }
}

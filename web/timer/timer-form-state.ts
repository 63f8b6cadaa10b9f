// The timer form's values and the user's edits of them, per window. The two doors are kept apart: `edit` is
// the user's own act (typing, choosing, the switch), recorded when it happens; `write` and `writeUnedited`
// are the app's own writes (following the running entry, a record found gone, a workspace switch, a reset),
// which are never an edit. The fields are read-only to everyone else. Edits whose save failed are kept in
// storage while the form shows them unsaved, and come back when the form shows their entry again.
import { computed, readonly, type Ref } from 'vue'
import { useState } from '../core/state'
import type { Id } from '../core/time-entry-types'
import { copy, editedValues, emptyForm, FORM_FIELDS, marksAfterSave, sameField, type EditMarks, type FormField, type FormValues } from './form-draft'
import { dropEdit, keepEdit, keptEdit } from './kept-edits'

/** The user's edits as they stood at one moment: of which entry (null: the idle draft), with which values. */
export interface FormEdits {
  entryId: Id | null
  changes: Partial<FormValues>
  marks: EditMarks
}

/** The last save of the user's edits of `entryId` failed, for `reason` (the service's words, if any). */
export interface FailedSave {
  entryId: Id
  reason: string | null
}

export type EditListener = (field: FormField) => void

// Per window: the number of the newest edit, and who follows the user's edits (the link section).
let editNumber = 0
const listeners = new Set<EditListener>()

export function useTimerFormState() {
  const description = useState('timer-description', () => '')
  const projectId = useState<Id | null>('timer-projectId', () => null)
  const tagIds = useState<Id[]>('timer-tagIds', () => [])
  const billable = useState('timer-billable', () => true)
  /** The running entry the form shows, or null for an idle draft. */
  const entryId = useState<Id | null>('timer-form-entry', () => null)
  const marks = useState<EditMarks>('timer-form-marks', () => ({}))
  const failedSave = useState<FailedSave | null>('timer-form-failed-save', () => null)
  const fields: { [F in FormField]: Ref<FormValues[F]> } = { description, projectId, tagIds, billable }

  function values(): FormValues {
    return { description: description.value, projectId: projectId.value, tagIds: [...tagIds.value], billable: billable.value }
  }

  function set<F extends FormField>(field: F, value: FormValues[F]): void {
    const slot = fields[field] as Ref<FormValues[F]>
    if (!sameField(field, slot.value, value)) slot.value = copy(value)
  }

  // Shown while the form holds edits and their last save failed (a new entry on screen drops the failure).
  const unsaved = computed(() => (Object.keys(marks.value).length > 0 ? failedSave.value : null))

  // Storage holds what the form shows unsaved, and only that: a change that ends it (a save stored the
  // edits, the app replaced them, the form let go of them) drops it there too.
  function keepingUnsaved(change: () => void): void {
    const before = unsaved.value?.entryId ?? null
    change()
    const now = unsaved.value
    if (before !== null && before !== now?.entryId) dropEdit('form', before)
    if (now) keepEdit({ kind: 'form', entryId: now.entryId, changes: editedValues(values(), marks.value), reason: now.reason })
  }

  /** The user's edits of `id` that an earlier page could not save come back, theirs and unsaved. */
  function restoreKept(id: Id): void {
    const kept = keptEdit('form', id)
    if (!kept) return
    const next = { ...marks.value }
    for (const field of FORM_FIELDS) {
      if (kept.changes[field] === undefined) continue
      set(field, kept.changes[field] as FormValues[typeof field])
      editNumber += 1
      next[field] = editNumber
    }
    marks.value = next
    failedSave.value = { entryId: id, reason: kept.reason }
  }

  /** The user typed or chose `value`: it is theirs until a save of it succeeds. */
  function edit<F extends FormField>(field: F, value: FormValues[F]): void {
    set(field, value)
    editNumber += 1
    marks.value = { ...marks.value, [field]: editNumber }
    for (const listener of [...listeners]) listener(field)
  }

  /** The app's own write: the fields given take these values and are no longer the user's edits. */
  function write(next: Partial<FormValues>): void {
    const left = { ...marks.value }
    for (const field of FORM_FIELDS) {
      if (!(field in next)) continue
      set(field, next[field] as FormValues[typeof field])
      delete left[field]
    }
    marks.value = left
  }

  /** The app's own write of the fields the user has not edited; an edit stays as typed. */
  function writeUnedited(next: FormValues): void {
    for (const field of FORM_FIELDS) {
      if (marks.value[field] === undefined) set(field, next[field])
    }
  }

  /** The form now shows `id` (null: an idle draft): edits made for another entry do not belong to it. */
  function show(id: Id | null, next: FormValues): void {
    entryId.value = id
    marks.value = {}
    failedSave.value = null
    for (const field of FORM_FIELDS) set(field, next[field])
    if (id !== null) restoreKept(id)
  }

  /** A start sent the draft as it stood at `sent`: the form shows the started entry, and what the user typed on meanwhile stays theirs. */
  function started(id: Id, sent: FormEdits): void {
    entryId.value = id
    marks.value = marksAfterSave(marks.value, sent.marks)
  }

  function edits(): FormEdits {
    return { entryId: entryId.value, changes: editedValues(values(), marks.value), marks: { ...marks.value } }
  }

  /** The edits of `saved` are stored: their fields are no longer unsaved, unless edited again since. */
  function settle(saved: FormEdits): void {
    if (saved.entryId !== entryId.value) return
    marks.value = marksAfterSave(marks.value, saved.marks)
    failedSave.value = null
  }

  /** A save of `sent` failed: its edits stay in the form, marked unsaved until a save stores them. */
  function saveFailed(sent: FormEdits, reason: string | null): void {
    if (sent.entryId !== null && sent.entryId === entryId.value) failedSave.value = { entryId: sent.entryId, reason }
  }

  function onEdit(listener: EditListener): () => void {
    listeners.add(listener)
    return () => listeners.delete(listener)
  }

  return {
    description: readonly(description),
    projectId: readonly(projectId),
    tagIds: readonly(tagIds) as Readonly<Ref<readonly Id[]>>,
    billable: readonly(billable),
    entryId: readonly(entryId),
    values,
    edit: <F extends FormField>(field: F, value: FormValues[F]) => keepingUnsaved(() => edit(field, value)),
    write: (next: Partial<FormValues>) => keepingUnsaved(() => write(next)),
    writeUnedited,
    show: (id: Id | null, next: FormValues) => keepingUnsaved(() => show(id, next)),
    started,
    edits,
    settle: (saved: FormEdits) => keepingUnsaved(() => settle(saved)),
    saveFailed: (sent: FormEdits, reason: string | null) => keepingUnsaved(() => saveFailed(sent, reason)),
    unsaved,
    onEdit,
    reset: () => keepingUnsaved(() => show(null, emptyForm())),
  }
}

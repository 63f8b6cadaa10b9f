// The user's edits over one record, field by field: what they typed or chose, the value they edited from,
// and the stamp of the act that last set it. A list field (tags) holds the ids the user added and removed,
// so a tag removed elsewhere leaves the user's other choices alone. A write carries the edited fields only;
// it settles only the marks it carried, so a field edited again meanwhile stays the user's, and its failure
// marks only those fields: "not saved" is read from the marks, never kept beside them.
import { useState } from './state'

/** When and by whom an edit was made: `at` orders edits across windows, `mark` tells each one apart. */
export interface EditStamp {
  /** Unique across windows: the window's session and a count within it. */
  mark: string
  /** The time of the act (ms), strictly increasing within a window. */
  at: number
}

/** A scalar field: the user's value and the record's value it was edited from. */
export interface ValueEdit extends EditStamp {
  value: unknown
  base: unknown
  /** Why the last request that carried this very mark failed (null: no words); absent while none failed. */
  failure?: string | null
}

/** A list of ids: what the user added to and removed from the record's list. */
export interface ListEdit extends EditStamp {
  added: string[]
  removed: string[]
  failure?: string | null
}

export type FieldEdit = ValueEdit | ListEdit

export type EditDraft<V> = { readonly [F in keyof V]?: FieldEdit }

/** The marks a request carried, per field. */
export type SentMarks<V> = { readonly [F in keyof V]?: string }

export const isListEdit = (edit: FieldEdit): edit is ListEdit => 'added' in edit

function randomId(): string {
  return Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, '0')).join('')
}

// The session of this window's edits: a page load and a sign-in start a new one (a sign-out empties the
// record-drafts slots). An edit of another session (kept from before a reload, a quit or a sign-out, or made
// in another window) is one this window has not seen stored: it shows as not saved until a save stores it.
const session = () => useState('record-drafts-session', randomId)
let count = 0
let lastAt = 0

/** A stamp newer than every stamp of this window before it, and unlike any other window's. */
export function nextStamp(): EditStamp {
  count += 1
  lastAt = Math.max(lastAt + 1, Date.now())
  return { mark: `${session().value}.${count}`, at: lastAt }
}

const madeHere = (edit: FieldEdit) => edit.mark.startsWith(`${session().value}.`)

/** Whether `a` was made after `b`, whichever windows made them (same machine, same clock). */
const isNewer = (a: EditStamp, b: EditStamp) => a.at > b.at || (a.at === b.at && a.mark > b.mark)

const fieldsOf = <V>(draft: EditDraft<V>) => Object.keys(draft) as (keyof V)[]

function union(a: readonly string[], b: readonly string[]): string[] {
  return [...a, ...b.filter((id) => !a.includes(id))]
}

const without = (a: readonly string[], b: readonly string[]) => a.filter((id) => !b.includes(id))

function applyList(list: readonly string[], edit: ListEdit): string[] {
  return union(without(list, edit.removed), edit.added)
}

/** The value the user sees for one field: theirs over the record's. */
function editedValue(edit: FieldEdit, recordValue: unknown): unknown {
  if (!isListEdit(edit)) return copyValue(edit.value)
  return applyList(Array.isArray(recordValue) ? (recordValue as string[]) : [], edit)
}

/** The user typed or chose `value` for `field`, shown over `record`. */
export function withEdit<V, F extends keyof V>(draft: EditDraft<V>, record: V, field: F, value: V[F]): EditDraft<V> {
  const before = draft[field]
  if (Array.isArray(value)) {
    const shown = draftValues(draft, record)[field] as unknown as string[]
    const chosen = value as unknown as string[]
    const addedNow = without(chosen, shown)
    const removedNow = without(shown, chosen)
    // The list as shown again: no act, nothing to send.
    if (addedNow.length === 0 && removedNow.length === 0) return draft
    const previous = before && isListEdit(before) ? before : { added: [], removed: [] }
    // Each act stays the user's: an id taken away after adding it is removed, not merely un-added, since
    // the save that carried the add may be under way or stored by now (the record then holds it).
    const added = union(without(previous.added, removedNow), addedNow)
    const removed = union(without(previous.removed, addedNow), removedNow)
    return { ...draft, [field]: { added, removed, ...nextStamp() } }
  }
  const base = before && !isListEdit(before) ? before.base : copyValue(record[field])
  return { ...draft, [field]: { value: copyValue(value), base, ...nextStamp() } }
}

/** The record's values with the user's edits over them. */
export function draftValues<V>(draft: EditDraft<V>, record: V): V {
  const values = { ...record }
  for (const field of fieldsOf(draft)) values[field] = editedValue(draft[field]!, record[field]) as V[typeof field]
  return values
}

/** The request of the edited fields only, over the record as it stands now. */
export function draftChanges<V>(draft: EditDraft<V>, record: V): Partial<V> {
  const changes: Partial<V> = {}
  for (const field of fieldsOf(draft)) changes[field] = editedValue(draft[field]!, record[field]) as V[typeof field]
  return changes
}

export function draftMarks<V>(draft: EditDraft<V>): SentMarks<V> {
  const marks: { [F in keyof V]?: string } = {}
  for (const field of fieldsOf(draft)) marks[field] = draft[field]!.mark
  return marks
}

export const hasEdits = <V>(draft: EditDraft<V>) => fieldsOf(draft).length > 0

/** The request that carried `sent` stored it: those very edits are no longer the user's. */
export function afterStored<V>(draft: EditDraft<V>, sent: SentMarks<V>): EditDraft<V> {
  return withoutFields(draft, fieldsOf(draft).filter((field) => draft[field]!.mark === sent[field]))
}

/** The request that carried `sent` failed for `reason`: those very edits are marked not saved. */
export function afterFailed<V>(draft: EditDraft<V>, sent: SentMarks<V>, reason: string | null): EditDraft<V> {
  const next: { [F in keyof V]?: FieldEdit } = { ...draft }
  for (const field of fieldsOf(draft)) {
    const edit: FieldEdit = draft[field]!
    if (edit.mark === sent[field]) next[field] = { ...edit, failure: reason }
  }
  return next
}

/**
 * Why the user's edits are not saved, while any is: a failed save's reason, or none for an edit of another
 * session (this window never sent it, or never learnt that a save stored it); null while every edit is this
 * session's own and none failed.
 */
export function draftFailure<V>(draft: EditDraft<V>): { reason: string | null } | null {
  let unsent = false
  for (const field of fieldsOf(draft)) {
    const edit = draft[field]!
    if (edit.failure !== undefined) return { reason: edit.failure }
    if (!madeHere(edit)) unsent = true
  }
  return unsent ? { reason: null } : null
}

/**
 * Another window changed its copy of the draft from `before` to `theirs` (both as stored): a field takes
 * their edit where it is newer than ours (or ours is the same edit and theirs carries its failure), and
 * loses ours where they dropped that very edit (stored or discarded). An edit of ours they never saw stays.
 */
export function withOtherWindow<V>(ours: EditDraft<V>, theirs: EditDraft<V>, before: EditDraft<V>): EditDraft<V> {
  const next: { [F in keyof V]?: FieldEdit } = { ...ours }
  let changed = false
  for (const field of union(fieldsOf(ours) as string[], fieldsOf(theirs) as string[]) as (keyof V)[]) {
    const mine = ours[field]
    const their = theirs[field]
    const taken = their && (!mine || isNewer(their, mine) || (their.mark === mine.mark && mine.failure === undefined && their.failure !== undefined))
    const dropped = !their && mine && before[field]?.mark === mine.mark
    if (taken) next[field] = their
    if (dropped) delete next[field]
    changed ||= Boolean(taken || dropped)
  }
  return changed ? next : ours
}

export function withoutFields<V>(draft: EditDraft<V>, fields: readonly (keyof V)[]): EditDraft<V> {
  if (!fields.some((field) => draft[field] !== undefined)) return draft
  const next: { [F in keyof V]?: FieldEdit } = { ...draft }
  for (const field of fields) delete next[field]
  return next
}

/** The ids are gone (deleted elsewhere): the user's choice of them is dropped from a list field, their other choices stay. */
export function withoutIds<V>(draft: EditDraft<V>, field: keyof V, ids: readonly string[]): EditDraft<V> {
  const edit = draft[field]
  if (!edit || !isListEdit(edit) || ![...edit.added, ...edit.removed].some((id) => ids.includes(id))) return draft
  const added = without(edit.added, ids)
  const removed = without(edit.removed, ids)
  if (added.length === 0 && removed.length === 0) return withoutFields(draft, [field])
  return { ...draft, [field]: { ...edit, added, removed } }
}

/** A draft as stored, or null: anything damaged or of an unknown field is not the user's edit. */
export function parseDraft<V>(value: unknown, checks: { [F in keyof V]-?: (value: unknown) => boolean }): EditDraft<V> | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null
  const draft: { [F in keyof V]?: FieldEdit } = {}
  for (const [name, edit] of Object.entries(value)) {
    if (!Object.prototype.hasOwnProperty.call(checks, name)) return null
    const field = name as keyof V
    if (!isFieldEdit(edit, checks[field])) return null
    draft[field] = edit
  }
  return draft
}

const isIds = (value: unknown) => Array.isArray(value) && value.every((id) => typeof id === 'string')

// A field whose check takes a list holds added and removed ids; any other field a value.
function isFieldEdit(edit: unknown, check: (value: unknown) => boolean): edit is FieldEdit {
  if (typeof edit !== 'object' || edit === null || Array.isArray(edit)) return false
  const record = edit as Record<string, unknown>
  if (typeof record.mark !== 'string' || typeof record.at !== 'number' || !Number.isFinite(record.at)) return false
  if (record.failure !== undefined && record.failure !== null && typeof record.failure !== 'string') return false
  if (check([])) return isIds(record.added) && isIds(record.removed) && !('value' in record)
  return 'value' in record && !('added' in record) && check(record.value)
}

/** Arrays and plain objects are copied one level deep, so the draft never shares them with a record. */
function copyValue<T>(value: T): T {
  if (Array.isArray(value)) return [...value] as T
  if (value !== null && typeof value === 'object') return { ...value }
  return value
}

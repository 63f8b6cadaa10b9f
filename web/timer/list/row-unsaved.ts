// Row edits whose save failed. The user's typed or chosen values are theirs: they stay until a save stores
// them, so the row shows them, marked unsaved, through reloads of the list or the page, regrouping, a visit
// to another page and a restart, and the next save (Enter, leaving a field, "Save again") sends them.
// Each entry's edit is kept in storage on its own, so that another window's edits of other entries stay.
import { computed, type ComputedRef } from 'vue'
import { useState } from '../../core/state'
import type { Id, TimeEntryUpdateRequest } from '../../core/time-entry-types'
import { dropEdit, keepEdit } from '../kept-edits'

export interface UnsavedEdit {
  ids: readonly Id[]
  request: TimeEntryUpdateRequest
  /** Why the save failed, as the service said it. */
  reason: string | null
}

function unsavedEdits() {
  return useState<UnsavedEdit[]>('entry-row-unsaved', () => [])
}

const overlaps = (a: readonly Id[], b: readonly Id[]) => a.some((id) => b.includes(id))

/** Keeps what a failed save of these entries sent, in place of any older edit of them. */
export function keepUnsaved(ids: readonly Id[], request: TimeEntryUpdateRequest, reason: string | null): void {
  const edits = unsavedEdits()
  edits.value = [...edits.value.filter((edit) => !overlaps(edit.ids, ids)), { ids: [...ids], request: { ...request }, reason }]
  for (const entryId of ids) keepEdit({ kind: 'row', entryId, changes: request, reason })
}

/** A kept edit of one entry comes back to its row, unless this window holds a newer one of it. */
export function restoreUnsaved(entryId: Id, request: TimeEntryUpdateRequest, reason: string | null): void {
  const edits = unsavedEdits()
  if (edits.value.some((edit) => edit.ids.includes(entryId))) return
  edits.value = [...edits.value, { ids: [entryId], request: { ...request }, reason }]
}

/** These entries' edits are stored (or the entries are gone); the other entries of an edit keep it. */
export function dropUnsaved(ids: readonly Id[]): void {
  // Also when this window never held them: another window's edits of these entries are stored now.
  for (const entryId of ids) dropEdit('row', entryId)
  const edits = unsavedEdits()
  if (!edits.value.some((edit) => overlaps(edit.ids, ids))) return
  edits.value = edits.value
    .map((edit) => ({ ...edit, ids: edit.ids.filter((id) => !ids.includes(id)) }))
    .filter((edit) => edit.ids.length > 0)
}

/** The unsaved edit of a row that shows these entries, if any. */
export function useUnsavedEdit(ids: () => readonly Id[]): ComputedRef<UnsavedEdit | undefined> {
  const edits = unsavedEdits()
  return computed(() => edits.value.find((edit) => overlaps(edit.ids, ids())))
}

// Row edits whose save failed. The user's typed or chosen values are theirs: they stay in the window until
// a save stores them, so the row shows them, marked unsaved, through reloads, regrouping and a visit to
// another page, and the next save (Enter, leaving a field, "Save again") sends them.
import { computed, type ComputedRef } from 'vue'
import { useState } from '../../core/state'
import type { Id, TimeEntryUpdateRequest } from '../../core/time-entry-types'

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
}

/** These entries' edits are stored (or the entries are gone); the other entries of an edit keep it. */
export function dropUnsaved(ids: readonly Id[]): void {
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

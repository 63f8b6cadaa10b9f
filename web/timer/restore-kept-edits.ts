// The unsaved edits an earlier page kept come back once the window first learns which entry runs, once
// per signed-in user. Rows take their own edits back; the timer form's edits of an entry that no longer
// runs become that entry's row edit, where "Save again" sends them. The running entry's edits come back
// into the form when it shows that entry.
import { useAuth } from '../core/auth'
import { useState } from '../core/state'
import type { Id, TimeEntryUpdateRequest } from '../core/time-entry-types'
import { dropEdit, keepEdit, keptEdits, type KeptEdit } from './kept-edits'
import { restoreUnsaved } from './list/row-unsaved'

/** `runningId`: the entry the service says runs now (null: none). */
export function restoreKeptEdits(runningId: Id | null): void {
  // Per window: the user whose kept edits are back; a sign-out empties it with the rest of the user's state.
  const restoredFor = useState<string | null>('kept-edits-restored-for', () => null)
  const userId = useAuth().user.value?.id ?? null
  if (userId === null || restoredFor.value === userId) return
  restoredFor.value = userId
  const kept = keptEdits()
  const rowOf = (entryId: Id) => kept.find((edit) => edit.kind === 'row' && edit.entryId === entryId)
  for (const edit of kept) if (edit.kind === 'form' && edit.entryId !== runningId) moveToRow(edit, rowOf(edit.entryId))
  for (const edit of kept) if (edit.kind === 'row') restoreUnsaved(edit.entryId, edit.changes, edit.reason)
}

// A row edit of the same entry is the later one: its values win over the form's.
function moveToRow(form: KeptEdit, row: KeptEdit | undefined): void {
  const changes: TimeEntryUpdateRequest = { ...form.changes, ...row?.changes }
  const reason = row ? row.reason : form.reason
  keepEdit({ kind: 'row', entryId: form.entryId, changes, reason })
  dropEdit('form', form.entryId)
  restoreUnsaved(form.entryId, changes, reason)
}

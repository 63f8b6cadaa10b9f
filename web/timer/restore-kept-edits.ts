// The rows' unsaved edits an earlier page kept come back once the window first learns which entry runs,
// once per signed-in user. (The timer's own edits need no restore: they live in the entry's draft, which
// the core reads back from storage when it is first shown.)
import { useAuth } from '../core/auth'
import { useState } from '../core/state'
import { keptEdits } from './kept-edits'
import { restoreUnsaved } from './list/row-unsaved'

export function restoreKeptEdits(): void {
  // Per window: the user whose kept edits are back; a sign-out empties it with the rest of the user's state.
  const restoredFor = useState<string | null>('kept-edits-restored-for', () => null)
  const userId = useAuth().user.value?.id ?? null
  if (userId === null || restoredFor.value === userId) return
  restoredFor.value = userId
  for (const edit of keptEdits()) if (edit.kind === 'row') restoreUnsaved(edit.entryId, edit.changes, edit.reason)
}

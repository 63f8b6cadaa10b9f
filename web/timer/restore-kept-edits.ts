// Edits an earlier version kept (a whole request per entry, after a failed save) become the entry's draft,
// once per signed-in user, so that an update of the app loses nothing the user typed. They stay marked not
// saved, for the reason their save failed, until a save stores them.
import { useAuth } from '../core/auth'
import { nextStamp, type FieldEdit } from '../core/edit-draft'
import { entryDrafts, type EntryFields } from '../core/entry-drafts'
import { useState } from '../core/state'
import { dropEdit, keptEdits } from './kept-edits'

export function restoreKeptEdits(): void {
  // Per window: the user whose kept edits are back; a sign-out empties it with the rest of the user's state.
  const restoredFor = useState<string | null>('kept-edits-restored-for', () => null)
  const userId = useAuth().user.value?.id ?? null
  if (userId === null || restoredFor.value === userId) return
  restoredFor.value = userId
  for (const kept of keptEdits()) {
    const stamp = nextStamp()
    const fields: { [F in keyof EntryFields]?: FieldEdit } = {}
    for (const [field, value] of Object.entries(kept.changes) as [keyof EntryFields, unknown][]) {
      // The old format held the whole tag list: every id in it is the user's choice.
      fields[field] = field === 'tagIds' ? { added: [...(value as string[])], removed: [], ...stamp, failure: kept.reason } : { value, base: value, ...stamp, failure: kept.reason }
    }
    entryDrafts.adopt(kept.entryId, fields)
    dropEdit(kept.kind, kept.entryId)
  }
}

// The user's edits of an entry that ended elsewhere (stopped on another device, perhaps replaced) are in
// that entry's draft already: they are saved into it. A failure leaves them there, on the entry's row,
// marked not saved, where "Save again" sends them.
import { hasEdits } from '../core/edit-draft'
import { entryDrafts } from '../core/entry-drafts'
import type { TimeEntry } from '../core/time-entry-types'
import { ENDED_ELSEWHERE_HINT } from './edit-messages'
import { useEntriesRevision } from './use-entries-revision'
import { useSaveEdits } from './use-save-edits'

export function useSaveIntoEndedEntry() {
  const { saveEdits, tellIfNotSaved } = useSaveEdits()
  const { requestRefresh } = useEntriesRevision()

  return async function saveIntoEndedEntry(entry: TimeEntry): Promise<void> {
    if (!hasEdits(entryDrafts.draft(entry.id))) return
    await saveEdits(entry, { latest: () => entry, tell: false })
    requestRefresh()
    tellIfNotSaved(entry, ENDED_ELSEWHERE_HINT)
  }
}

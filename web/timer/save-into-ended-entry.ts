// Edits that belong to an entry the form no longer shows (its timer stopped here or elsewhere) are saved
// into that entry. A failure leaves them on the entry's row in the list, unsaved and said so, where
// "Save again" sends them: no form holds them any more.
import { errorMessage } from '../core/api'
import { updateTimeEntry } from '../core/requests/time-entries'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntry } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { notSaved, viewerNotSaved } from './edit-messages'
import type { FormValues } from './form-draft'
import { keepUnsaved } from './list/row-unsaved'
import { useEntriesRevision } from './use-entries-revision'

export function useSaveIntoEndedEntry() {
  const tracksIn = useTracksIn()
  const { requestRefresh } = useEntriesRevision()

  /** Saves `edits` into `entry`; `hint` tells where the user finds them after a failure. */
  return async function saveIntoEndedEntry(entry: TimeEntry, edits: Partial<FormValues>, hint: string): Promise<void> {
    if (Object.keys(edits).length === 0) return
    if (!tracksIn(entry.workspaceId)) return showToast(viewerNotSaved())
    try {
      await updateTimeEntry(entry.workspaceId, entry.id, edits)
    } catch (error) {
      keepUnsaved([entry.id], edits, errorMessage(error) ?? null)
      showToast(notSaved(error, hint))
    } finally {
      requestRefresh()
    }
  }
}

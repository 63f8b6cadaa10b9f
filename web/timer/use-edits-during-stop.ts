// Edits the user makes while a stop is under way. The save that precedes the stop has gone, and the stop
// empties the form for the next timer, to which they cannot belong: they go into the stopped entry. A failure
// leaves them on that entry's row, unsaved and said so, where "Save again" sends them.
import { errorMessage } from '../core/api'
import { updateTimeEntry } from '../core/requests/time-entries'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntry } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { notSaved, viewerNotSaved } from './edit-messages'
import type { FormValues } from './form-draft'
import { keepUnsaved } from './list/row-unsaved'
import { useEntriesRevision } from './use-entries-revision'
import { useTimerForm } from './use-timer-form'

export const STOPPED_ENTRY_HINT = 'Your edits made while the timer stopped stay on its entry in the list. Save them again there.'

export function useEditsDuringStop() {
  const form = useTimerForm()
  const tracksIn = useTracksIn()
  const { requestRefresh } = useEntriesRevision()

  /** Records each edit from now on, as typed, into `edited` until `end`. */
  function record(): { edited: Partial<FormValues>; end(): void } {
    const edited: Partial<FormValues> = {}
    const end = form.onEdit((field) => {
      ;(edited as Record<string, unknown>)[field] = form.values()[field]
    })
    return { edited, end: () => void end() }
  }

  /** Saves `edited` into the entry the stop ended. */
  async function keepIn(stopped: TimeEntry, edited: Partial<FormValues>): Promise<void> {
    if (Object.keys(edited).length === 0) return
    if (!tracksIn(stopped.workspaceId)) return showToast(viewerNotSaved())
    try {
      await updateTimeEntry(stopped.workspaceId, stopped.id, edited)
    } catch (error) {
      keepUnsaved([stopped.id], edited, errorMessage(error) ?? null)
      showToast(notSaved(error, STOPPED_ENTRY_HINT))
    } finally {
      requestRefresh()
    }
  }

  return { record, keepIn }
}

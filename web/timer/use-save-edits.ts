// Saving the user's edits into the running entry: the one door for the bar, the widget, the link section,
// leaving the page and every stop. Only the edited fields are sent; a field stays the user's unsaved edit
// until a save of that very value succeeds, and a save that fails says so and leaves the text in the form.
import { errorMessage } from '../core/api'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntryUpdateRequest } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { NOT_STOPPED_HINT, NOT_STOPPED_TITLE, notSaved, viewerNotSaved } from './edit-messages'
import { useTimer } from './use-timer'
import { useTimerForm } from './use-timer-form'

/** A save of the user's edits failed; the user has been told. */
export class EditsNotSavedError extends Error {
  readonly code = 'EDITS_NOT_SAVED'

  constructor(readonly reason: unknown) {
    super('Edits not saved')
    this.name = 'EditsNotSavedError'
  }
}

export function useSaveEdits() {
  const timer = useTimer()
  const form = useTimerForm()
  const tracksIn = useTracksIn()

  /**
   * Saves the edits of the running entry (with `extra`, a start time). `forStop` words the failure as a
   * stop that did not happen. Throws `EditsNotSavedError` once the user has been told of a failure.
   */
  async function saveEdits(extra: Pick<TimeEntryUpdateRequest, 'startTime'> = {}, forStop = false): Promise<void> {
    const entry = timer.currentEntry.value
    const pending = form.edits()
    if (!entry || pending.entryId !== entry.id) return
    const request: TimeEntryUpdateRequest = { ...pending.changes, ...extra }
    if (Object.keys(request).length === 0) return
    // A viewer's timer can only be stopped: the service refuses any edit of it, and the stop goes on.
    if (!tracksIn(entry.workspaceId)) {
      showToast(viewerNotSaved())
      return
    }
    try {
      await timer.updateCurrent(request)
    } catch (error) {
      form.saveFailed(pending, errorMessage(error) ?? null)
      showToast(forStop ? notSaved(error, NOT_STOPPED_HINT, NOT_STOPPED_TITLE) : notSaved(error))
      throw new EditsNotSavedError(error)
    }
    form.settle(pending)
  }

  /** The same save for the callers that go on either way: the failure has been told. */
  async function saveEditsQuietly(extra: Pick<TimeEntryUpdateRequest, 'startTime'> = {}): Promise<void> {
    await saveEdits(extra).catch(() => undefined)
  }

  return { saveEdits, saveEditsQuietly }
}

// Saving the user's edits into the running entry: the one door for the bar, the widget, the link section,
// leaving the page and every stop. Only the edited fields are sent; a field stays the user's unsaved edit
// until a save of that very value succeeds, and a save that fails says so and leaves the text in the form.
import { errorMessage } from '../core/api'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntryUpdateRequest } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { useTimer } from './use-timer'
import { useTimerForm } from './use-timer-form'

export const NOT_SAVED_TITLE = 'Changes not saved'
export const NOT_SAVED_HINT = 'Your edits stay in the timer; they are saved again with the next change or at Stop.'
export const NOT_STOPPED_TITLE = 'Timer not stopped'
export const NOT_STOPPED_HINT = 'Your edits could not be saved and stay in the timer. Press Stop to try again.'
export const VIEWER_NOT_SAVED_HINT = 'Viewers can only stop a timer in this workspace.'

/** A save of the user's edits failed; the user has been told. */
export class EditsNotSavedError extends Error {
  readonly code = 'EDITS_NOT_SAVED'

  constructor(readonly cause: unknown) {
    super('Edits not saved')
    this.name = 'EditsNotSavedError'
  }
}

function described(error: unknown, hint: string): string {
  const reason = errorMessage(error)
  return reason ? `${hint} (${reason})` : hint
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
      showToast({ title: NOT_SAVED_TITLE, description: VIEWER_NOT_SAVED_HINT, color: 'warning' })
      return
    }
    try {
      await timer.updateCurrent(request)
    } catch (error) {
      showToast(
        forStop
          ? { title: NOT_STOPPED_TITLE, description: described(error, NOT_STOPPED_HINT), color: 'error' }
          : { title: NOT_SAVED_TITLE, description: described(error, NOT_SAVED_HINT), color: 'error' },
      )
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

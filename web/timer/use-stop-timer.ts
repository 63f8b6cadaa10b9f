// Every stop of the running timer goes through here: the timer bar, the toggle of the top bar and the
// shortcuts, the widget and a continue. It stops the entry the window shows and only once the service has
// accepted that stop saves into it what the user changed in this window: a refused stop stores nothing,
// and a form that never showed the entry, or was not changed, sends nothing.
import { updateTimeEntry } from '../core/requests/time-entries'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntry } from '../core/time-entry-types'
import { showFailure } from '../core/ui/failure-toast'
import { useEntriesRevision } from './use-entries-revision'
import { useTimer } from './use-timer'
import { useTimerForm } from './use-timer-form'

export function useStopTimer() {
  const timer = useTimer()
  const form = useTimerForm()
  const { requestRefresh } = useEntriesRevision()
  const tracksIn = useTracksIn()

  /** Answers the stopped entry as last saved (with the push results of that write). */
  async function stopShownTimer(): Promise<TimeEntry> {
    const shown = timer.currentEntry.value
    const changes = form.edits(shown)
    const stopped = await timer.stop(shown)
    // A viewer's timer can only be stopped: the service refuses any edit of it.
    if (!shown || Object.keys(changes).length === 0 || !tracksIn(shown.workspaceId)) return stopped
    try {
      const saved = await updateTimeEntry(shown.workspaceId, shown.id, changes)
      requestRefresh()
      return saved
    } catch (error) {
      // The timer is stopped all the same; only the edit is missing, and the user is told.
      showFailure('Failed to update', error)
      return stopped
    }
  }

  return { stopShownTimer }
}

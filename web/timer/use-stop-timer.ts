// Every stop of the running timer goes through here: the timer bar, the toggle of the top bar and the
// shortcuts, the widget and a continue. The user's edits of the entry are saved first (only the fields
// they typed or chose); when that save fails the stop is not sent, the edits stay in the form and the user
// is told, so that Stop tries both again. Then the entry the window shows is stopped, and what the user
// typed meanwhile goes into it.
import type { TimeEntry } from '../core/time-entry-types'
import { useEditsDuringStop } from './use-edits-during-stop'
import { useSaveEdits } from './use-save-edits'
import { useTimer } from './use-timer'

export function useStopTimer() {
  const timer = useTimer()
  const { saveEdits } = useSaveEdits()
  const duringStop = useEditsDuringStop()

  /** Answers the stopped entry (with the push results of the stop). */
  async function stopShownTimer(): Promise<TimeEntry> {
    const shown = timer.currentEntry.value
    const during = duringStop.record()
    try {
      await saveEdits({}, true)
      const stopped = await timer.stop(shown)
      during.end()
      await duringStop.keepIn(stopped, during.edited)
      return stopped
    } finally {
      // Not stopped: what was typed meanwhile is still in the form, unsaved, for the next Stop.
      during.end()
    }
  }

  return { stopShownTimer }
}

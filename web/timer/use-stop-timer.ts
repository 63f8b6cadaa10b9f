// Every stop of the running timer goes through here: the timer bar, the toggle of the top bar, the
// shortcuts and the tray, the widget and a continue. The user's edits of the entry are saved through its
// line and the stop goes behind them in the same line, so it waits for every save under way. A save that
// fails never keeps the clock running: the stop is sent anyway, and what could not be saved stays in the
// entry's draft, which its row shows "Not saved" with "Save again"; the user is told once. What the user
// typed while the stop was under way goes into the stopped entry.
import { hasEdits, type EditDraft } from '../core/edit-draft'
import { entryDrafts, type EntryFields } from '../core/entry-drafts'
import type { TimeEntry } from '../core/time-entry-types'
import { STOPPED_NOT_SAVED_HINT } from './edit-messages'
import { useEntriesRevision } from './use-entries-revision'
import { useSaveEdits } from './use-save-edits'
import { useTimer } from './use-timer'

/** Edits no save has tried yet (none of them marked not saved). */
function untried(draft: EditDraft<EntryFields>): boolean {
  return hasEdits(draft) && Object.values(draft).some((edit) => edit?.failure === undefined)
}

export function useStopTimer() {
  const timer = useTimer()
  const { saveEdits, tellIfNotSaved } = useSaveEdits()
  const { requestRefresh } = useEntriesRevision()

  /**
   * Answers the stopped entry (with the push results of the stop), and whether the user's edits of it are
   * stored: when they are not, the user has been told that the timer stopped and where the edits are.
   */
  async function stopShownTimer(): Promise<{ stopped: TimeEntry; editsStored: boolean }> {
    const shown = timer.currentEntry.value as TimeEntry | null
    if (!shown) return { stopped: await timer.stop(null), editsStored: true }
    // Asked for in this turn, before the stop: the stop waits for it in the entry's line.
    const saved = saveEdits(shown, { tell: false })
    const stopped = await timer.stop(shown)
    await saved
    if (untried(entryDrafts.draft(shown.id))) {
      await saveEdits(stopped, { latest: () => stopped, tell: false })
      requestRefresh()
    }
    return { stopped, editsStored: !tellIfNotSaved(shown, STOPPED_NOT_SAVED_HINT) }
  }

  return { stopShownTimer }
}

// Saving the user's edits of the running entry (or of the entry a stop just ended): the one door for the
// bar, the widget, the link section, leaving the page and every stop. The edits go through the entry's
// line of saves (one request in flight, later edits merged into the next, answers in order), only the
// fields the user edited; a failure marks what that request carried "not saved" in the entry's draft,
// where the bar, the widget and the entry's row show it, until a save of it succeeds.
import { errorMessage } from '../core/api'
import { draftFailure } from '../core/edit-draft'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import { useTracksIn } from '../core/role-gates'
import type { TimeEntry } from '../core/time-entry-types'
import { showToast } from '../core/ui/toast'
import { notSaved, viewerNotSaved } from './edit-messages'
import { useTimerFormState } from './timer-form-state'
import { useTimer } from './use-timer'

/** A viewer's edit, refused here as the service would refuse it: the edits stay marked not saved. */
class ViewerEditRefused extends Error {}

export interface SaveOptions {
  /** The copy of the entry to save over (by default the window's copy of the running entry). */
  latest?: () => TimeEntry
  /** Whether a failure is told here; a stop tells it once, itself. */
  tell?: boolean
}

export function useSaveEdits() {
  const timer = useTimer()
  const form = useTimerFormState()
  const tracksIn = useTracksIn()

  /** The window's freshest copy of `entry`: its running copy while it runs. */
  function freshest(entry: TimeEntry): TimeEntry {
    const running = timer.currentEntry.value as TimeEntry | null
    return running?.id === entry.id ? running : entry
  }

  /**
   * Saves the user's edits of `entry` through its line. Answers whether they are stored (true too when
   * there was nothing to save); never throws. Asked for in the same turn as the caller's next write of the
   * entry, so that write goes after it.
   */
  async function saveEdits(entry = timer.currentEntry.value as TimeEntry | null, options: SaveOptions = {}): Promise<boolean> {
    if (!entry) return true
    const { latest = () => freshest(entry), tell = true } = options
    const over = () => form.shownEntry(latest())
    // A timer started before its user became a viewer can only be stopped: the service refuses any edit of it.
    const viewer = !tracksIn(entry.workspaceId)
    try {
      if (viewer) await entryDrafts.save(entry.id, () => entryFields(over()), () => Promise.reject(new ViewerEditRefused()))
      else await timer.saveEdits(entry, over)
      return true
    } catch (error) {
      // Once the entry no longer runs here, whoever ended it tells (the stop, or the read that found it ended
      // elsewhere), in its one message.
      const stillRunning = timer.isRunning.value && timer.currentEntry.value?.id === entry.id
      if (tell && stillRunning) showToast(viewer ? viewerNotSaved() : notSaved(errorMessage(error) ?? null))
      return false
    }
  }

  /** Tells the user once, `hint` saying where they are now, when edits of `entry` are left not saved; answers whether it did. */
  function tellIfNotSaved(entry: TimeEntry, hint: string): boolean {
    const failure = draftFailure(entryDrafts.draft(entry.id))
    if (failure) showToast(tracksIn(entry.workspaceId) ? notSaved(failure.reason, hint) : viewerNotSaved())
    return failure !== null
  }

  return { saveEdits, tellIfNotSaved }
}

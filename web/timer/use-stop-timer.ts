// Every stop of the running timer goes through here: the timer bar, the toggle of the top bar, the
// shortcuts, the widget and a continue. The stop leaves at the press, ahead of the saves under way or
// waiting in the entry's line (they change other fields), so the entry ends when the user pressed Stop.
// Then the user's edits of the entry are stored into it: once the saves under way have landed (a save that
// never answers ends at the request time limit), whatever no save has tried yet, and what a save refused
// before the press (Stop sends it again), is saved. An edit a save of this same act refused is not sent
// again: it stays in the entry's draft, which its row shows "Not saved" with "Save again"; the user is told
// once. What the user typed while the stop was under way goes into the stopped entry.
import type { EditDraft } from '../core/edit-draft'
import { entryDrafts, type EntryFields } from '../core/entry-drafts'
import { lineSettled } from '../core/save-line'
import type { TimeEntry } from '../core/time-entry-types'
import { STOPPED_NOT_SAVED_HINT } from './edit-messages'
import { useEntriesRevision } from './use-entries-revision'
import { useSaveEdits } from './use-save-edits'
import { useTimer } from './use-timer'

type Marks = { [F in keyof EntryFields]?: string }

/** The marks of the edits a save refused, per field. */
function refusedMarks(draft: EditDraft<EntryFields>): Marks {
  const marks: Marks = {}
  for (const [field, edit] of Object.entries(draft) as [keyof EntryFields, EditDraft<EntryFields>[keyof EntryFields]][]) {
    if (edit && edit.failure !== undefined) marks[field] = edit.mark
  }
  return marks
}

/** Whether the draft holds an edit no save tried, or one refused before the press (`refusedBefore`). */
function worthSending(draft: EditDraft<EntryFields>, refusedBefore: Marks): boolean {
  return (Object.entries(draft) as [keyof EntryFields, EditDraft<EntryFields>[keyof EntryFields]][]).some(
    ([field, edit]) => edit !== undefined && (edit.failure === undefined || refusedBefore[field] === edit.mark),
  )
}

export interface StopOutcome {
  /** The stopped entry, with the push results of the stop. */
  stopped: TimeEntry
  /** Settles once the user's edits are stored into it, or left not saved, which the user has been told then. */
  editsStored: Promise<boolean>
}

export function useStopTimer() {
  const timer = useTimer()
  const { saveEdits, tellIfNotSaved } = useSaveEdits()
  const { requestRefresh } = useEntriesRevision()

  async function storeEdits(shown: TimeEntry, stopped: TimeEntry, refusedBefore: Marks): Promise<boolean> {
    await lineSettled(entryDrafts.lineKey(shown.id))
    if (worthSending(entryDrafts.draft(shown.id), refusedBefore)) {
      await saveEdits(stopped, { latest: () => stopped, tell: false })
      requestRefresh()
    }
    return !tellIfNotSaved(shown, STOPPED_NOT_SAVED_HINT)
  }

  /** Answers once the stop has landed; the edits are stored after it (see `StopOutcome`). */
  async function stopShownTimer(): Promise<StopOutcome> {
    const shown = timer.currentEntry.value as TimeEntry | null
    if (!shown) return { stopped: await timer.stop(null), editsStored: Promise.resolve(true) }
    const refusedBefore = refusedMarks(entryDrafts.draft(shown.id))
    const stopped = await timer.stop(shown)
    return { stopped, editsStored: storeEdits(shown, stopped, refusedBefore) }
  }

  return { stopShownTimer }
}

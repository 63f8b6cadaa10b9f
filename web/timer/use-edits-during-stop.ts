// Edits the user makes while a stop is under way. The save that precedes the stop has gone, and the stop
// empties the form for the next timer, to which they cannot belong: they go into the stopped entry. A failure
// leaves them on that entry's row, unsaved and said so, where "Save again" sends them.
import type { TimeEntry } from '../core/time-entry-types'
import { STOPPED_ENTRY_HINT } from './edit-messages'
import type { FormValues } from './form-draft'
import { useSaveIntoEndedEntry } from './save-into-ended-entry'
import { useTimerForm } from './use-timer-form'

export function useEditsDuringStop() {
  const form = useTimerForm()
  const saveIntoEndedEntry = useSaveIntoEndedEntry()

  /** Records each edit from now on, as typed, into `edited` until `end`. */
  function record(): { edited: Partial<FormValues>; end(): void } {
    const edited: Partial<FormValues> = {}
    const end = form.onEdit((field) => {
      ;(edited as Record<string, unknown>)[field] = form.values()[field]
    })
    return { edited, end: () => void end() }
  }

  /** Saves `edited` into the entry the stop ended. */
  function keepIn(stopped: TimeEntry, edited: Partial<FormValues>): Promise<void> {
    return saveIntoEndedEntry(stopped, edited, STOPPED_ENTRY_HINT)
  }

  return { record, keepIn }
}

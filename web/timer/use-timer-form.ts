// The timer form: the user's draft of the next timer and, while one runs, of the running entry. In every
// window the form follows the running entry wherever it changes (here, elsewhere, on another page), keeping
// what the user edited of that same entry. Following is the app's write, never an edit: a save sends only
// what the user typed or chose (`edit`), never a copy of the rest. Edits of an entry that ended or was
// replaced elsewhere are saved into that entry before the form lets go of them.
import { effectScope, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import type { RunningTimer, TimeEntry } from '../core/time-entry-types'
import { activeWorkspaceForWrite } from '../core/workspace-scope'
import { ENDED_ELSEWHERE_HINT } from './edit-messages'
import { entryValues } from './form-draft'
import { useTimerFormState } from './timer-form-state'
import { useSaveIntoEndedEntry } from './save-into-ended-entry'
import { onEndedElsewhere, useTimer } from './use-timer'

// Per window: the running-timer slot the form follows, and the starts from this form under way, whose
// entry the start itself settles into the form.
let followed: unknown = null
let starting = 0
let stopKeeping: () => void = () => undefined

export function useTimerForm() {
  const state = useTimerFormState()
  const { currentEntry, start } = useTimer()
  const saveIntoEndedEntry = useSaveIntoEndedEntry()

  function follow(entry: RunningTimer): void {
    if (starting > 0) return
    if (!entry) {
      // The timer ended: the form is ready for the next one. An idle draft is left as typed.
      if (state.entryId.value !== null) state.reset()
      return
    }
    // The same entry changed (a save answered, an edit elsewhere): the user's edits stay. Another entry
    // replaces the form: nothing the user edited belongs to it.
    if (state.entryId.value === entry.id) state.writeUnedited(entryValues(entry))
    else state.show(entry.id, entryValues(entry))
  }

  // An idle draft's project and tags belong to the workspace it was filled in: a switch drops them, as
  // the new workspace's lists cannot show them. A running entry keeps its own.
  function dropWorkspaceChoices(): void {
    if (!currentEntry.value) state.write({ projectId: null, tagIds: [] })
  }

  // The entry the user was editing ended elsewhere (stopped, perhaps replaced): what they typed goes into it,
  // as a stop here would have saved it; a failure leaves them on the entry's row.
  async function keepLeftEdits(entry: TimeEntry): Promise<void> {
    const left = state.edits()
    if (left.entryId === entry.id) await saveIntoEndedEntry(entry, left.changes, ENDED_ELSEWHERE_HINT)
  }

  if (followed !== currentEntry) {
    followed = currentEntry
    // A detached scope: the form follows for the window's life, not for the component that asked first.
    effectScope(true).run(() => {
      watch(currentEntry, (entry) => follow(entry as RunningTimer), { flush: 'sync', immediate: true })
      watch(useActiveWorkspaceId(), dropWorkspaceChoices, { flush: 'sync' })
    })
    stopKeeping()
    stopKeeping = onEndedElsewhere((entry) => void keepLeftEdits(entry))
  }

  /** Starts a timer from the form in the active workspace, whose lists the form's choices come from. */
  async function startFromForm(): Promise<TimeEntry> {
    const sent = state.edits()
    starting += 1
    try {
      const entry = await start(activeWorkspaceForWrite(), state.values())
      state.started(entry.id, sent)
      return entry
    } finally {
      starting -= 1
      follow(currentEntry.value as RunningTimer)
    }
  }

  return { ...state, startFromForm, resetFields: state.reset }
}

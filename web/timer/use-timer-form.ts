// The timer form: the user's draft of the next timer and, while one runs, of the running entry. The form
// needs no following: it reads the running entry and that entry's draft, so it shows every change of the
// entry (here, elsewhere, in another window) with the user's edits over it. A save sends only what the user
// typed or chose. Edits of an entry that ended or was replaced elsewhere are saved into that entry.
import { effectScope, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { draftMarks } from '../core/edit-draft'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import type { TimeEntry } from '../core/time-entry-types'
import { trackingRefusal } from '../core/role-gates'
import { activeWorkspaceForWrite } from '../core/workspace-scope'
import { emptyForm, FORM_FIELDS, IDLE, idleDrafts } from './form-draft'
import { useSaveIntoEndedEntry } from './save-into-ended-entry'
import { TimerStartRefusedError } from './timer-errors'
import { useTimerFormState } from './timer-form-state'
import { useSaveEdits } from './use-save-edits'
import { onEndedElsewhere } from './timer-reads'
import { useTimer } from './use-timer'

// Per window: the running-timer slot the form's watchers serve.
let served: unknown = null
let stopKeeping: () => void = () => undefined

export function useTimerForm() {
  const state = useTimerFormState()
  const { currentEntry, start } = useTimer()
  const saveIntoEndedEntry = useSaveIntoEndedEntry()
  const { saveEdits } = useSaveEdits()

  if (served !== currentEntry) {
    served = currentEntry
    // A detached scope: for the window's life, not for the component that asked first. An idle draft's
    // project and tags belong to the workspace it was filled in: a switch drops them, as the new
    // workspace's lists cannot show them. A running entry keeps its own.
    effectScope(true).run(() => {
      watch(useActiveWorkspaceId(), () => currentEntry.value === null && state.reset(['projectId', 'tagIds']), { flush: 'sync' })
    })
    stopKeeping()
    stopKeeping = onEndedElsewhere((entry) => void saveIntoEndedEntry(entry))
  }

  /**
   * Starts a timer from the idle draft in the active workspace, whose lists its choices come from. What
   * the start carried leaves the idle draft; what the user typed on meanwhile goes into the started entry.
   * Refused (TimerStartRefusedError) where the user's role makes no time entries.
   */
  async function startFromForm(): Promise<TimeEntry> {
    // A press while the role loads waits for it.
    const refusal = await trackingRefusal()
    if (refusal !== null) throw new TimerStartRefusedError(refusal)
    const sent = draftMarks(idleDrafts.draft(IDLE))
    const entry = await start(activeWorkspaceForWrite(), state.values())
    const left = idleDrafts.draft(IDLE)
    const typedOn = FORM_FIELDS.filter((field) => left[field] !== undefined && left[field]!.mark !== sent[field])
    const values = idleDrafts.values(IDLE, emptyForm())
    for (const field of typedOn) entryDrafts.edit(entry.id, entryFields(entry), field, values[field])
    state.reset()
    if (typedOn.length > 0) void saveEdits(entry)
    return entry
  }

  return { ...state, startFromForm, resetFields: () => state.reset() }
}

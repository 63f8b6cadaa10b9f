// The timer form: the user's draft of the next timer and, while one runs, of the running entry. In every
// window the form follows the running entry wherever it changes (here, elsewhere, on another page), keeping
// what the user changed of that same entry; a save sends only those changes, never a copy of the rest.
import { effectScope, watch, type Ref } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useState } from '../core/state'
import type { Id, RunningTimer, TimeEntry, TimeEntryUpdateRequest } from '../core/time-entry-types'
import { activeWorkspaceForWrite } from '../core/workspace-scope'
import { changedFields, emptyForm, entryValues, followEntry, sameField, type FormField, type FormValues } from './form-draft'
import { useTimer } from './use-timer'

/** What the form last showed: the running entry's id and values, or no entry (an idle draft). */
interface Shown {
  entryId: Id | null
  values: FormValues
}

// Per window: the running-timer slot the form follows, and the starts from this form under way, whose
// entry the start itself settles into the form.
let followed: unknown = null
let starting = 0

export function useTimerForm() {
  const description = useState('timer-description', () => '')
  const projectId = useState<Id | null>('timer-projectId', () => null)
  const tagIds = useState<Id[]>('timer-tagIds', () => [])
  const billable = useState('timer-billable', () => true)
  const shown = useState<Shown>('timer-form-shown', () => ({ entryId: null, values: emptyForm() }))
  const { currentEntry, isRunning, start, updateCurrent } = useTimer()
  const fields: { [F in FormField]: Ref<FormValues[F]> } = { description, projectId, tagIds, billable }

  function values(): FormValues {
    return { description: description.value, projectId: projectId.value, tagIds: [...tagIds.value], billable: billable.value }
  }

  function setValues(next: FormValues): void {
    for (const field of Object.keys(fields) as FormField[]) {
      const slot = fields[field] as Ref<FormValues[typeof field]>
      if (!sameField(field, slot.value, next[field])) slot.value = next[field]
    }
  }

  function follow(entry: RunningTimer): void {
    if (starting > 0) return
    if (!entry) {
      // The timer ended: the form is ready for the next one. An idle draft is left as typed.
      if (shown.value.entryId !== null) resetFields()
      return
    }
    const next = entryValues(entry)
    // The same entry changed (a save answered, an edit elsewhere): the user's changes stay. Another entry
    // replaces the form: nothing the user changed belongs to it.
    setValues(shown.value.entryId === entry.id ? followEntry(values(), shown.value.values, next) : next)
    shown.value = { entryId: entry.id, values: next }
  }

  // An idle draft's project and tags belong to the workspace it was filled in: a switch drops them, as
  // the new workspace's lists cannot show them. A running entry keeps its own.
  function dropWorkspaceChoices(): void {
    if (currentEntry.value) return
    projectId.value = null
    tagIds.value = []
  }

  if (followed !== currentEntry) {
    followed = currentEntry
    // A detached scope: the form follows for the window's life, not for the component that asked first.
    effectScope(true).run(() => {
      watch(currentEntry, (entry) => follow(entry as RunningTimer), { flush: 'sync', immediate: true })
      watch(useActiveWorkspaceId(), dropWorkspaceChoices, { flush: 'sync' })
    })
  }

  /** The fields the user changed since the form last showed `entry`; none when it never showed it. */
  function edits(entry: { readonly id: Id } | null = currentEntry.value): TimeEntryUpdateRequest {
    if (!entry || shown.value.entryId !== entry.id) return {}
    return changedFields(values(), shown.value.values)
  }

  async function syncIfRunning(): Promise<void> {
    const changes = edits()
    if (isRunning.value && Object.keys(changes).length > 0) await updateCurrent(changes)
  }

  async function toggleBillable(): Promise<void> {
    billable.value = !billable.value
    await syncIfRunning()
  }

  /** Starts a timer from the form in the active workspace, whose lists the form's choices come from. */
  async function startFromForm(): Promise<TimeEntry> {
    const request = values()
    starting += 1
    try {
      const entry = await start(activeWorkspaceForWrite(), request)
      // The form showed what it started; what the user typed on meanwhile stays a change of theirs.
      shown.value = { entryId: entry.id, values: request }
      return entry
    } finally {
      starting -= 1
      follow(currentEntry.value as RunningTimer)
    }
  }

  function resetFields(): void {
    setValues(emptyForm())
    shown.value = { entryId: null, values: emptyForm() }
  }

  return { description, projectId, tagIds, billable, edits, syncIfRunning, toggleBillable, startFromForm, resetFields }
}

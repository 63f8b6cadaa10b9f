// The answers of a page with an entry list (home, report) to the list's actions: save a row's edits,
// continue, duplicate and delete, each reported with a toast. A row's save sends only what the user edited,
// through each entry's line of saves, over the freshest copy the page has; a failed one leaves the edits in
// the entry's draft, marked not saved, until a later save stores them. A delete and a duplicate go through
// the entry's line too: they wait for its saves under way, so a delete never overtakes one.
import { computed, ref } from 'vue'
import { entryDrafts, entryFields } from '../core/entry-drafts'
import { saveEntryEdits } from '../core/lines/time-entries'
import { writeInLine } from '../core/save-line'
import { showFailure } from '../core/ui/failure-toast'
import { showToast } from '../core/ui/toast'
import { showPushFailures } from './push-toasts'
import { showTimerFailure } from './timer-failure-toast'
import type { Id, TimeEntry, TimeEntryCreateRequest } from '../core/time-entry-types'
import { useContinueEntry } from './use-continue-entry'

/** The page's entries: where its writes go, and what reloads it. */
export interface EntryStore {
  /** The page's freshest copy of a shown entry, which a save's request is built over. */
  latest(id: Id): TimeEntry | undefined
  create(workspaceId: string | null, request: TimeEntryCreateRequest): Promise<TimeEntry>
  /** Deletes a shown entry through its line (deleteEntryInLine), in the workspace shown when asked. */
  remove(id: Id): Promise<void>
  /** Reloads what is shown without its placeholder (order, totals, links changed from a row). */
  refresh(): Promise<unknown>
}

export function useEntryActions(store: EntryStore) {
  const { startFromEntry } = useContinueEntry()
  const pendingDelete = ref<Id[]>([])
  const deleteBusy = ref(false)
  const deleteOpen = computed({
    get: () => pendingDelete.value.length > 0,
    set: (open: boolean) => {
      if (!open) pendingDelete.value = []
    },
  })

  const latest = (entry: TimeEntry) => () => store.latest(entry.id) ?? entry

  // Each entry's answer counts for itself: those stored leave their drafts, the refused stay not saved.
  async function saveEdits(entries: readonly TimeEntry[]): Promise<void> {
    const answers = await Promise.allSettled(entries.map((entry) => saveEntryEdits(entry, latest(entry))))
    void store.refresh()
    const failure = answers.find((answer): answer is PromiseRejectedResult => answer.status === 'rejected')
    if (failure) return showFailure(entries.length > 1 ? 'Failed to update entries' : 'Failed to update', failure.reason)
    const stored = answers.flatMap((answer) => ((answer as PromiseFulfilledResult<TimeEntry | null>).value ?? []))
    // Nothing edited (a link changed from the row): the reload shows the entry as the service has it now.
    if (stored.length === 0) return
    const pushFailures = stored.reduce((count, answer) => count + showPushFailures(answer.pushResults), 0)
    if (!pushFailures) showToast({ title: stored.length > 1 ? `${stored.length} entries updated` : 'Entry updated' })
  }

  /** Saves the user's edits of one entry's row. */
  const save = (entry: TimeEntry) => saveEdits([entry])
  /** Saves the user's edits of every entry of a merged row. */
  const saveGroup = (entries: TimeEntry[]) => saveEdits(entries)

  async function start(entry: TimeEntry): Promise<void> {
    try {
      await startFromEntry(entry)
      showToast({ title: 'Timer started' })
    } catch (error) {
      showTimerFailure('Failed to start timer', error)
    }
  }

  // A copy of the entry as stored, once the saves of it under way are through.
  async function duplicate(entry: TimeEntry): Promise<void> {
    try {
      await writeInLine(entryDrafts.lineKey(entry.id), () => {
        const { description, projectId, tagIds, startTime, endTime } = entryFields(latest(entry)())
        return store.create(entry.workspaceId, { description, projectId, tagIds, startTime, endTime })
      })
      showToast({ title: 'Entry duplicated', color: 'success' })
    } catch (error) {
      showFailure('Failed to duplicate', error)
    }
  }

  function askDelete(ids: Id[]): void {
    pendingDelete.value = [...ids]
  }

  async function confirmDelete(): Promise<void> {
    const ids = pendingDelete.value
    deleteBusy.value = true
    try {
      await Promise.all(
        ids.map(async (id) => {
          await store.remove(id)
          // Gone: its edits have nothing left to save into.
          entryDrafts.drop(id)
        }),
      )
      showToast({ title: ids.length > 1 ? `${ids.length} entries deleted` : 'Entry deleted', color: 'success' })
      pendingDelete.value = []
    } catch (error) {
      showFailure('Failed to delete', error)
    } finally {
      deleteBusy.value = false
    }
  }

  return { save, saveGroup, start, duplicate, askDelete, confirmDelete, pendingDelete, deleteOpen, deleteBusy }
}

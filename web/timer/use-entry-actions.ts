// The home page's answers to the list's actions: save, save a group, continue, duplicate and delete,
// each reported with a toast. A failed write leaves the list as it was, and a failed save keeps the
// user's values in their row, unsaved, until a later save stores them.
import { computed, ref } from 'vue'
import { errorMessage } from '../core/api'
import { showFailure } from '../core/ui/failure-toast'
import { showToast } from '../core/ui/toast'
import { dropUnsaved, keepUnsaved } from './list/row-unsaved'
import { showPushFailures } from './push-toasts'
import { showTimerFailure } from './timer-failure-toast'
import { entryTagIds, type Id, type TimeEntry, type TimeEntryUpdateRequest } from '../core/time-entry-types'
import { useContinueEntry } from './use-continue-entry'
import type { useTimeEntries } from './use-time-entries'

/** `store` is the entry store whose writes reload the caller's list. */
export function useEntryActions(store: Pick<ReturnType<typeof useTimeEntries>, 'create' | 'update' | 'remove'>) {
  const { startFromEntry } = useContinueEntry()
  const pendingDelete = ref<Id[]>([])
  const deleteBusy = ref(false)
  const deleteOpen = computed({
    get: () => pendingDelete.value.length > 0,
    set: (open: boolean) => {
      if (!open) pendingDelete.value = []
    },
  })

  async function save(id: Id, request: TimeEntryUpdateRequest): Promise<void> {
    try {
      const updated = await store.update(id, request)
      dropUnsaved([id])
      if (!showPushFailures(updated?.pushResults)) showToast({ title: 'Entry updated' })
    } catch (error) {
      keepUnsaved([id], request, errorMessage(error) ?? null)
      showFailure('Failed to update', error)
    }
  }

  // Each entry's answer counts for itself: those stored leave the unsaved edit, the refused keep it.
  async function saveGroup(ids: Id[], request: TimeEntryUpdateRequest): Promise<void> {
    const answers = await Promise.allSettled(ids.map((id) => store.update(id, request)))
    const refused = ids.filter((_, i) => answers[i]!.status === 'rejected')
    dropUnsaved(ids.filter((id) => !refused.includes(id)))
    const failure = answers.find((answer): answer is PromiseRejectedResult => answer.status === 'rejected')
    if (failure) {
      keepUnsaved(refused, request, errorMessage(failure.reason) ?? null)
      showFailure('Failed to update entries', failure.reason)
      return
    }
    const stored = answers.map((answer) => (answer as PromiseFulfilledResult<TimeEntry>).value)
    const pushFailures = stored.reduce((count, answer) => count + showPushFailures(answer?.pushResults), 0)
    if (!pushFailures) showToast({ title: `${ids.length} entries updated` })
  }

  async function start(entry: TimeEntry): Promise<void> {
    try {
      await startFromEntry(entry)
      showToast({ title: 'Timer started' })
    } catch (error) {
      showTimerFailure('Failed to start timer', error)
    }
  }

  async function duplicate(entry: TimeEntry): Promise<void> {
    try {
      await store.create(entry.workspaceId, {
        projectId: entry.projectId ?? null,
        description: entry.description ?? '',
        startTime: entry.startTime,
        endTime: entry.endTime,
        tagIds: entryTagIds(entry),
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
      await Promise.all(ids.map((id) => store.remove(id)))
      dropUnsaved(ids)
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

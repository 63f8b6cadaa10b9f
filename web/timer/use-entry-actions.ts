// The home page's answers to the list's actions: save, save a group, continue, duplicate and delete,
// each reported with a toast. A failed write leaves the list as it was.
import { computed, ref } from 'vue'
import { showFailure } from '../core/ui/failure-toast'
import { showToast } from '../core/ui/toast'
import { resetRows } from './list/row-resets'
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
      if (!showPushFailures(updated?.pushResults)) showToast({ title: 'Entry updated' })
    } catch (error) {
      resetRows([id])
      showFailure('Failed to update', error)
    }
  }

  async function saveGroup(ids: Id[], request: TimeEntryUpdateRequest): Promise<void> {
    try {
      const answers = await Promise.all(ids.map((id) => store.update(id, request)))
      const failures = answers.reduce((count, answer) => count + showPushFailures(answer?.pushResults), 0)
      if (!failures) showToast({ title: `${ids.length} entries updated` })
    } catch (error) {
      resetRows(ids)
      showFailure('Failed to update entries', error)
    }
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

// Deleting a record from a list: the row's trash button names it, the dialog confirms, toasts report.
// The dialog holds a delete under way; a switch of workspace closes it.
import { ref, shallowRef } from 'vue'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import { useSwitchClosing } from '../../core/workspace-scope'

export function useListDelete<T extends { id: string }>(remove: (id: string) => Promise<void>, doneTitle: string) {
  const pending = shallowRef<T | null>(null)
  const open = ref(false)

  function ask(record: T): void {
    pending.value = record
    open.value = true
  }
  const closing = useSwitchClosing(() => (open.value = false))

  async function confirm(): Promise<void> {
    const record = pending.value
    if (!record || !open.value) return
    const sameDialog = closing.begin()
    try {
      await remove(record.id)
      if (sameDialog()) open.value = false
      showToast({ title: doneTitle, color: 'success' })
    } catch (error) {
      showFailure('Failed to delete', error)
    }
  }

  return { pending, open, ask, confirm }
}

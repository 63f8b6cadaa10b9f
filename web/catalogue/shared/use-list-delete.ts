// Deleting a record from a list: the row's trash button names it, the dialog confirms, toasts report.
import { ref, shallowRef } from 'vue'
import { showToast } from '../../core/ui/toast'

export function useListDelete<T extends { id: string }>(remove: (id: string) => Promise<void>, doneTitle: string) {
  const pending = shallowRef<T | null>(null)
  const open = ref(false)
  const deleting = ref(false)

  function ask(record: T): void {
    pending.value = record
    open.value = true
  }

  async function confirm(): Promise<void> {
    const record = pending.value
    if (!record) return
    deleting.value = true
    try {
      await remove(record.id)
      open.value = false
      showToast({ title: doneTitle, color: 'success' })
    } catch {
      showToast({ title: 'Failed to delete', color: 'error' })
    } finally {
      deleting.value = false
    }
  }

  return { pending, open, deleting, ask, confirm }
}

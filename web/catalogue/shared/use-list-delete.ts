// Deleting a record from a list: the row's trash button names it, the dialog confirms, toasts report.
// A second confirm while the delete runs does nothing; a switch of workspace closes the dialog.
import { computed, ref, shallowRef } from 'vue'
import { useSingleFlight } from '../../core/single-flight'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import { useSwitchClosing } from '../../core/workspace-scope'

export function useListDelete<T extends { id: string }>(remove: (id: string) => Promise<void>, doneTitle: string) {
  const pending = shallowRef<T | null>(null)
  const open = ref(false)
  const flight = useSingleFlight()

  function ask(record: T): void {
    pending.value = record
    open.value = true
  }
  const closing = useSwitchClosing(() => (open.value = false))

  async function confirm(): Promise<void> {
    const record = pending.value
    if (!record || !open.value) return
    await flight.run(async () => {
      const sameDialog = closing.begin()
      try {
        await remove(record.id)
        if (sameDialog()) open.value = false
        showToast({ title: doneTitle, color: 'success' })
      } catch (error) {
        showFailure('Failed to delete', error)
      }
    })
  }

  return { pending, open, deleting: computed(() => flight.isRunning()), ask, confirm }
}

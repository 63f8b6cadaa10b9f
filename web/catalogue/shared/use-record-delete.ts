// Deleting a record from its settings tab: the dialog's state, the toasts, and the way back to the list.
// The dialog holds a delete under way.
import { ref } from 'vue'
import { useRouter } from 'vue-router'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'

export function useRecordDelete(remove: () => Promise<void>, texts: { done: string; failed: string; listPath: string }) {
  const router = useRouter()
  const open = ref(false)

  async function confirm(): Promise<void> {
    try {
      await remove()
      showToast({ title: texts.done, color: 'success' })
      open.value = false
      await router.push(texts.listPath)
    } catch (error) {
      showFailure(texts.failed, error)
    }
  }

  return { open, confirm }
}

// Deleting a record from its settings tab: the dialog's state, the toasts, and the way back to the list.
import { ref } from 'vue'
import { useRouter } from 'vue-router'
import { showToast } from '../../core/ui/toast'

export function useRecordDelete(remove: () => Promise<void>, texts: { done: string; failed: string; listPath: string }) {
  const router = useRouter()
  const open = ref(false)
  const deleting = ref(false)

  async function confirm(): Promise<void> {
    deleting.value = true
    try {
      await remove()
      showToast({ title: texts.done, color: 'success' })
      open.value = false
      await router.push(texts.listPath)
    } catch {
      showToast({ title: texts.failed, color: 'error' })
    } finally {
      deleting.value = false
    }
  }

  return { open, deleting, confirm }
}

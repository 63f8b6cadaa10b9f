// "Save changes" of a settings tab: nothing while the name is blank, then the update, a reload and a toast.
import { ref } from 'vue'
import { showToast } from '../../core/ui/toast'

export function useSettingsSave(texts: { done: string; failed: string }) {
  const saving = ref(false)

  async function save(name: string, update: () => Promise<unknown>, reload: () => Promise<void>): Promise<void> {
    if (!name.trim() || saving.value) return
    saving.value = true
    try {
      await update()
      await reload()
      showToast({ title: texts.done })
    } catch {
      showToast({ title: texts.failed, color: 'error' })
    } finally {
      saving.value = false
    }
  }

  return { saving, save }
}

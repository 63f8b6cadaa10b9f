// "Save changes" of a settings tab: nothing while the name is blank, then the update, a reload and a
// toast. The tab's form holds a save under way.
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'

export function useSettingsSave(texts: { done: string; failed: string }) {
  async function save(name: string, update: () => Promise<unknown>, reload: () => Promise<void>): Promise<void> {
    if (!name.trim()) return
    try {
      await update()
    } catch (error) {
      showFailure(texts.failed, error)
      return
    }
    await reload()
    showToast({ title: texts.done })
  }

  return { save }
}

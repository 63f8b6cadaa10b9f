// "Save changes" of a settings tab: nothing while the name is blank or a save runs, then the update, a
// reload and a toast.
import { computed } from 'vue'
import { useSingleFlight } from '../../core/single-flight'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'

export function useSettingsSave(texts: { done: string; failed: string }) {
  const flight = useSingleFlight()

  async function save(name: string, update: () => Promise<unknown>, reload: () => Promise<void>): Promise<void> {
    if (!name.trim()) return
    await flight.run(async () => {
      try {
        await update()
      } catch (error) {
        showFailure(texts.failed, error)
        return
      }
      await reload()
      showToast({ title: texts.done })
    })
  }

  return { saving: computed(() => flight.isRunning()), save }
}

// "Save changes" of a settings tab: nothing while the name is blank, then the user's edits of the record (its
// form sends only those, once at a time), a reload and a toast. After a failure the edits stay in the form.
import type { RecordForm } from '../../core/use-record-form'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'

export function useSettingsSave<R, V extends { name: string }>(draft: RecordForm<R, V>, texts: { done: string; failed: string }) {
  async function save(update: (changes: Partial<V>) => Promise<R>, reload: () => Promise<void>): Promise<void> {
    if (!draft.values.value.name.trim()) return
    try {
      if ((await draft.submit(update)) !== 'stored') return
    } catch (error) {
      showFailure(texts.failed, error)
      return
    }
    await reload()
    showToast({ title: texts.done })
  }

  return { save }
}

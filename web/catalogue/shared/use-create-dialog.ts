// A "New …" dialog's form: fresh defaults whenever it opens; create closes it with a toast, nothing while
// the name is blank (the dialog's form holds a create under way). A workspace switch closes it: what was typed was meant for
// the workspace that was on screen.
import { reactive, watch, type Ref } from 'vue'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import { useSwitchClosing } from '../../core/workspace-scope'

export function useCreateDialog<F extends { name: string }>(
  open: Ref<boolean>,
  defaults: () => F,
  create: (form: F) => Promise<unknown>,
  createdTitle: string,
) {
  const form = reactive(defaults()) as F

  watch(open, (isOpen) => {
    if (isOpen) Object.assign(form, defaults())
  })
  const closing = useSwitchClosing(() => (open.value = false))

  async function submit(): Promise<void> {
    if (!form.name.trim()) return
    const sameDialog = closing.begin()
    try {
      await create(form)
      if (sameDialog()) open.value = false
      showToast({ title: createdTitle, color: 'success' })
    } catch (error) {
      showFailure('Something went wrong', error)
    }
  }

  return { form, submit }
}

// A "New …" dialog's form: fresh defaults whenever it opens; create closes it with a toast, nothing while
// the name is blank or a create is under way. A workspace switch closes it: what was typed was meant for
// the workspace that was on screen.
import { computed, reactive, watch, type Ref } from 'vue'
import { useSingleFlight } from '../../core/single-flight'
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
  const flight = useSingleFlight()

  watch(open, (isOpen) => {
    if (isOpen) Object.assign(form, defaults())
  })
  const closing = useSwitchClosing(() => (open.value = false))

  async function submit(): Promise<void> {
    if (!form.name.trim()) return
    await flight.run(async () => {
      const sameDialog = closing.begin()
      try {
        await create(form)
        if (sameDialog()) open.value = false
        showToast({ title: createdTitle, color: 'success' })
      } catch (error) {
        showFailure('Something went wrong', error)
      }
    })
  }

  return { form, saving: computed(() => flight.isRunning()), submit }
}

// A "New …" dialog's form: fresh defaults whenever it opens; create closes it with a toast, nothing while
// the name is blank or a create is under way.
import { reactive, ref, watch, type Ref } from 'vue'
import { showToast } from '../../core/ui/toast'

export function useCreateDialog<F extends { name: string }>(
  open: Ref<boolean>,
  defaults: () => F,
  create: (form: F) => Promise<unknown>,
  createdTitle: string,
) {
  const form = reactive(defaults()) as F
  const saving = ref(false)

  watch(open, (isOpen) => {
    if (isOpen) Object.assign(form, defaults())
  })

  async function submit(): Promise<void> {
    if (!form.name.trim() || saving.value) return
    saving.value = true
    try {
      await create(form)
      open.value = false
      showToast({ title: createdTitle, color: 'success' })
    } catch {
      showToast({ title: 'Something went wrong', color: 'error' })
    } finally {
      saving.value = false
    }
  }

  return { form, saving, submit }
}

// The create form: the slug follows the name until it is set to anything else, and then stays the user's.
import { computed, reactive, ref, watch } from 'vue'
import type { WorkspaceRequest } from '@/core/workspace-types'
import { isValidSlug, slugOf } from './slug'

export function useNewWorkspaceForm() {
  const form = reactive({ name: '', slug: '', description: '' })
  const slugEdited = ref(false)

  function setName(name: string): void {
    form.name = name
    if (!slugEdited.value) form.slug = slugOf(name)
  }

  watch(
    () => form.slug,
    (slug) => {
      if (slug !== slugOf(form.name)) slugEdited.value = true
    },
    { flush: 'sync' },
  )

  const canSubmit = computed(() => form.name.trim() !== '' && isValidSlug(form.slug))

  function request(): WorkspaceRequest {
    const description = form.description.trim()
    return { name: form.name.trim(), slug: form.slug, description: description === '' ? null : description }
  }

  return { form, slugEdited, setName, canSubmit, request }
}

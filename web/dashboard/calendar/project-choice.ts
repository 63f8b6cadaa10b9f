// The project select's options: a select needs a text value, so "No project" travels as a marker,
// and no project shows the select's placeholder.
import { computed, type Ref } from 'vue'
import { useProjectTagOptions } from '@/timer/use-project-tag-options'
import type { Id } from '@/core/time-entry-types'

const NONE = '__none__'

export function useProjectChoice(projectId: Ref<Id | null>) {
  const { projectOptions } = useProjectTagOptions()
  const items = computed(() => projectOptions.value.map((o) => ({ label: o.label, value: o.value ?? NONE })))
  const selected = computed<string | undefined>({
    get: () => projectId.value ?? undefined,
    set: (value) => (projectId.value = !value || value === NONE ? null : value),
  })
  return { items, selected }
}

// Runs a tab's load once for the workspace active when it opens, or for the first one to become active
// (a page opened directly waits for the workspace list). Later switches do not reload the tab.
import { computed, readonly, ref, watch } from 'vue'
import { useWorkspaces } from '@/core/workspaces'

export function onceWorkspaceActive(load: (workspaceId: string) => unknown) {
  const { activeWorkspace } = useWorkspaces()
  const workspaceId = ref<string | null>(null)
  watch(
    computed(() => activeWorkspace.value?.id ?? null),
    (id) => {
      if (id === null || workspaceId.value !== null) return
      workspaceId.value = id
      void load(id)
    },
    { immediate: true },
  )
  return readonly(workspaceId)
}

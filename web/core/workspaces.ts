// The user's workspaces and which one is active in this window.
import { computed, readonly, ref } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { setWorkspaceRefusedHandler } from './api'
import { useFeatureFlags } from './feature-flags'
import { useIntegrations } from './integrations'
import { applyLatest } from './latest-request'
import { useProjects } from './requests/projects'
import { linesSettledWithin, WRITES_BEFORE_LEAVING_MS } from './save-line'
import { createWorkspace as requestWorkspace, fetchWorkspaceList, fetchWorkspaceRates } from './requests/workspaces'
import { useState } from './state'
import { useTags } from './requests/tags'
import { holdFailureToasts } from './ui/failure-hold'
import { showToast } from './ui/toast'
import type { Workspace, WorkspaceRequest } from './workspace-types'

let checking: Promise<boolean> | null = null

// A refusal of the active workspace may mean it was deleted, or the user removed from it, elsewhere: the list
// says which, once for any number of refused requests. Gone, the window moves on and says so: that notice
// stands for the refused actions' own failures.
setWorkspaceRefusedHandler((workspaceId) => {
  if (workspaceId !== useActiveWorkspaceId().value || useState<Workspace[]>('workspaces', () => []).value.length === 0) return
  checking ??= useWorkspaces()
    .fetchWorkspaces()
    .then(() => useActiveWorkspaceId().value !== workspaceId)
    .finally(() => (checking = null))
  holdFailureToasts(checking)
})

export function useWorkspaces() {
  const workspaces = useState<Workspace[]>('workspaces', () => [])
  const activeWorkspaceId = useActiveWorkspaceId()
  const loading = ref(false)

  const activeWorkspace = computed(() => workspaces.value.find((w) => w.id === activeWorkspaceId.value) ?? null)
  const isPersonalWorkspace = computed(() => activeWorkspace.value?.personal ?? true)

  /**
   * Loads the list. An active workspace the list no longer holds is replaced by one the user belongs to (the
   * personal one first). One that was listed before is gone while this window was in it: that is said once,
   * and the lists loaded for it are loaded again, as for a switch. `departed` is one the user deleted here.
   */
  async function loadList(departed: string | null): Promise<void> {
    loading.value = true
    await applyLatest(
      'workspaces',
      async () => ({ list: await fetchWorkspaceList(), failed: false }),
      ({ list, failed }) => {
        // A failed read leaves the list read before: the pages and the writes built on it stay as they were.
        if (failed) return
        const gone = workspaces.value.find((w) => w.id === activeWorkspaceId.value)
        workspaces.value = list
        if (list.some((w) => w.id === activeWorkspaceId.value)) return
        const next = list.find((w) => w.personal) ?? list[0]
        if (!next) return
        if (!gone) {
          activeWorkspaceId.value = next.id
          return
        }
        if (gone.id !== departed) {
          showToast({ title: `Workspace "${gone.name}" is no longer available`, description: `Switched to ${next.name}.`, color: 'warning' })
        }
        void switchWorkspace(next.id)
      },
      () => ({ list: [], failed: true }),
    )
    loading.value = false
  }

  const fetchWorkspaces = () => loadList(null)

  async function switchWorkspace(id: string): Promise<void> {
    if (id === activeWorkspaceId.value) return
    // Saves under way belong to the workspace on screen: they land before it goes.
    const writes = linesSettledWithin(WRITES_BEFORE_LEAVING_MS)
    if (writes) await writes
    activeWorkspaceId.value = id
    await Promise.all([useProjects().fetch(), useTags().fetch(), useIntegrations().fetch(), useFeatureFlags().fetchFlags()])
  }

  async function createWorkspace(body: WorkspaceRequest): Promise<Workspace> {
    const created = await requestWorkspace(body)
    await fetchWorkspaces()
    return created
  }


  return {
    workspaces: readonly(workspaces),
    activeWorkspaceId: readonly(activeWorkspaceId),
    activeWorkspace,
    isPersonalWorkspace,
    loading: readonly(loading),
    fetchWorkspaces,
    switchWorkspace,
    createWorkspace,
    /** Loads the list after the user deleted the workspace `id` here (see web/core/lines/workspaces.ts). */
    reloadAfterDeleting: (id: string) => loadList(id),
    fetchWorkspaceRates,
  }
}

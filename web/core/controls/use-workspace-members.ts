// The members of the active team workspace, for one control: each user has its own late-answer kind,
// so two member filters on one screen never drop each other's answers.
import { ref, watch } from 'vue'
import { apiFetch } from '../api'
import { applyLatest, instanceKind } from '../latest-request'
import type { WorkspaceMember } from '../workspace-types'
import { useWorkspaces } from '../workspaces'

export function useWorkspaceMembers() {
  const { activeWorkspace, activeWorkspaceId } = useWorkspaces()
  const members = ref<WorkspaceMember[]>([])
  const kind = instanceKind('workspace-members')

  async function load(): Promise<void> {
    const workspace = activeWorkspace.value
    if (!workspace || workspace.personal) return
    await applyLatest(
      kind,
      () => apiFetch<WorkspaceMember[]>(`/api/workspaces/${encodeURIComponent(workspace.id)}/members`),
      (answer) => (members.value = answer ?? []),
      () => [],
    )
  }

  watch([activeWorkspaceId, () => activeWorkspace.value?.personal], load, { immediate: true })

  return { members }
}

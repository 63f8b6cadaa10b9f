// The members of the active team workspace, for the member filter: loaded only where the user may view
// other members' time (owners and admins). Each control has its own late-answer kind, so two member
// filters on one screen never drop each other's answers.
import { computed } from 'vue'
import { instanceKind } from '../latest-request'
import { fetchMembers } from '../requests/members'
import { useScopedLoad } from '../workspace-scope'
import type { WorkspaceMember } from '../workspace-types'
import { useWorkspaces } from '../workspaces'

/** Whether the user may pick another member's time in the active workspace. */
export function useMayViewMembers() {
  const { activeWorkspace } = useWorkspaces()
  return computed(() => {
    const workspace = activeWorkspace.value
    return !!workspace && !workspace.personal && (workspace.role === 'owner' || workspace.role === 'admin')
  })
}

export function useWorkspaceMembers() {
  const mayView = useMayViewMembers()
  const scope = useScopedLoad<WorkspaceMember[], string>({
    kind: instanceKind('workspace-members'),
    key: () => (mayView.value ? 'members' : null),
    load: (_, ticket) => fetchMembers(ticket.workspaceId!),
  })

  return { members: computed(() => scope.data.value ?? []), mayView }
}

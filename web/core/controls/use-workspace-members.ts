// The members of the active team workspace, for the member filter: loaded only where the user may view
// other members' time (owners and admins). Each control has its own late-answer kind, so two member
// filters on one screen never drop each other's answers.
import { computed } from 'vue'
import { instanceKind } from '../latest-request'
import { fetchMembers } from '../requests/members'
import { useScopedLoad } from '../workspace-scope'
import { useRoleGates } from '../role-gates'
import type { WorkspaceMember } from '../workspace-types'
import { useWorkspaces } from '../workspaces'

/** Whether the user may pick another member's time in the active workspace: a team one only. */
export function useMayViewMembers() {
  const { activeWorkspace } = useWorkspaces()
  const gates = useRoleGates()
  return computed(() => gates.value.viewMembers && activeWorkspace.value?.personal === false)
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

import { describePageWrites } from '@/core/testing/page-writes'
import { useWorkspaceInvitations } from './use-workspace-invitations'
import { useWorkspaceMembers } from './use-workspace-members'

const members = (write: (list: ReturnType<typeof useWorkspaceMembers>) => Promise<unknown>) => () => {
  const list = useWorkspaceMembers()
  return () => write(list)
}
const invitations = (write: (list: ReturnType<typeof useWorkspaceInvitations>) => Promise<unknown>) => () => {
  const list = useWorkspaceInvitations()
  return () => write(list)
}

describePageWrites('a change of the list on a settings tab', () => ({ status: 200, body: [] }), [
  ["changing a member's role", members((list) => list.changeRole('u1', 'admin'))],
  ['removing a member', members((list) => list.removeMember('u1'))],
  ['sending an invitation', invitations((list) => list.sendInvitation({ email: 'a@b.test', role: 'member' }))],
  ['cancelling an invitation', invitations((list) => list.cancelInvitation('i1'))],
])

// An invitation seen through its link: the preview, and accepting or declining it.
import { ref } from 'vue'
import { errorMessage, errorStatus } from '@/core/api'
import { navigateTo } from '@/core/navigation'
import { acceptInvitation, declineInvitation, fetchInvitationPreview } from '@/core/requests/invitations'
import { showToast } from '@/core/ui/toast'
import { useWorkspaces } from '@/core/workspaces'
import type { AcceptedInvitation, InvitationPreview } from '@/core/workspace-types'

export interface InvitationProblem {
  title: string
  text: string
}

const NOT_FOUND: InvitationProblem = { title: 'Invitation not found', text: 'This invitation link may be invalid or has been revoked.' }
const LOAD_FAILED: InvitationProblem = { title: 'Something went wrong', text: 'Could not load the invitation. Please try again.' }
const EXPIRED: InvitationProblem = { title: 'Invitation expired', text: 'This invitation has expired. Ask the workspace admin to send a new one.' }

export function useInvitation(token: string) {
  const { fetchWorkspaces, switchWorkspace } = useWorkspaces()
  const loading = ref(true)
  const problem = ref<InvitationProblem | null>(null)
  const preview = ref<InvitationPreview | null>(null)
  const accepting = ref(false)
  const declining = ref(false)

  async function load(): Promise<void> {
    try {
      const answer = await fetchInvitationPreview(token)
      if (answer.status === 'pending') preview.value = answer
      else problem.value = { title: 'Invitation already used', text: `This invitation has been ${answer.status}.` }
    } catch (error) {
      problem.value = errorStatus(error) === 404 ? NOT_FOUND : LOAD_FAILED
    } finally {
      loading.value = false
    }
  }

  // Home must open in the new workspace: the list and the switch are done before leaving.
  async function accept(): Promise<void> {
    if (accepting.value || declining.value) return
    accepting.value = true
    try {
      let joined: AcceptedInvitation
      try {
        joined = await acceptInvitation(token)
      } catch (error) {
        if (errorStatus(error) === 410) problem.value = EXPIRED
        else showToast({ title: 'Failed to accept invitation', description: errorMessage(error) ?? 'Please try again.', color: 'error' })
        return
      }
      showToast({ title: 'Invitation accepted', description: `You've joined ${joined.workspaceName}.`, color: 'success' })
      await fetchWorkspaces()
      await switchWorkspace(joined.workspaceId)
      await navigateTo('/')
    } finally {
      accepting.value = false
    }
  }

  async function decline(): Promise<void> {
    if (accepting.value || declining.value) return
    declining.value = true
    try {
      await declineInvitation(token)
      showToast({ title: 'Invitation declined', color: 'neutral' })
      await navigateTo('/')
    } catch (error) {
      showToast({ title: 'Failed to decline invitation', description: errorMessage(error) ?? 'Please try again.', color: 'error' })
    } finally {
      declining.value = false
    }
  }

  return { loading, problem, preview, accepting, declining, load, accept, decline }
}

// What a link pill does: retry a failed push (one retry at a time per row) and remove the link, for one
// entry or every entry of a merged row at once.
import { reactive, readonly, ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import { showToast } from '../../core/ui/toast'
import type { RetryPushResult, TimeEntryLink } from '../../core/entry-link'
import type { Id } from '../../core/time-entry-types'
import { failureText } from './failure-text'

/** `workspaceId`: the workspace of the row's entries, where their links are changed. */
export function useEntryLinkActions(entryIds: () => Id[], workspaceId: () => string) {
  const { retryPush, unlinkIssue } = useIntegrations()
  const retrying = ref<string | null>(null)
  /** Links as the last retry answered them, by connection, until the entry is shown again. */
  const answered = reactive(new Map<string, TimeEntryLink>())

  async function retry(link: TimeEntryLink): Promise<void> {
    const instanceId = link.instanceId
    if (!instanceId || retrying.value !== null) return
    retrying.value = instanceId
    try {
      // Every entry of a merged row is retried; the shown (first) entry's answer is the one reported.
      const [shown] = await Promise.allSettled(entryIds().map((id) => retryPush<RetryPushResult>(workspaceId(), id, instanceId)))
      if (!shown || shown.status === 'rejected') {
        showToast({ title: 'Retry failed', description: failureText(shown?.reason), color: 'error' })
        return
      }
      const result = shown.value
      if (result.link) answered.set(instanceId, { ...link, ...result.link })
      if (result.ok) showToast({ title: 'Synced', color: 'primary' })
      else showToast({ title: 'Sync failed', description: result.error, color: 'error' })
    } finally {
      retrying.value = null
    }
  }

  /** Unlinks every entry of the row; answers whether it went through. */
  async function remove(link: TimeEntryLink): Promise<boolean> {
    const instanceId = link.instanceId
    if (!instanceId) return false
    try {
      await Promise.all(entryIds().map((id) => unlinkIssue(workspaceId(), id, instanceId)))
      return true
    } catch {
      return false
    }
  }

  function forgetAnswers(): void {
    answered.clear()
  }

  return { retrying: readonly(retrying), answered: readonly(answered), retry, remove, forgetAnswers }
}

// Links picked before a timer runs: they wait here and are linked to the entry once it is started. A link
// that fails is named in a toast; the timer runs either way.
import { computed, reactive } from 'vue'
import { linkEntry } from '../../core/lines/entry-links'
import type { TimeEntry } from '../../core/time-entry-types'
import { showToast } from '../../core/ui/toast'
import { failureText } from './failure-text'
import { targetOf, type PendingLink } from './link-values'

export function usePendingLinks(activityOf: (link: PendingLink) => number | null) {
  const pending = reactive(new Map<string, PendingLink>())

  function linkFailed(link: PendingLink, error: unknown): void {
    const issue = link.externalIssueKey || link.externalIssueTitle
    showToast({ title: `Failed to link ${issue}`, description: failureText(error), color: 'error' })
  }

  /** Links every waiting link to `entry`; answers whether there were any. */
  async function linkTo(entry: Pick<TimeEntry, 'id' | 'workspaceId'>): Promise<boolean> {
    if (pending.size === 0) return false
    const links = [...pending.values()].filter((link) => link.instanceId)
    await Promise.all(
      links.map((link) =>
        linkEntry(entry, link.instanceId, { target: targetOf(link), linkType: link.linkType ?? 'issue', activityId: activityOf(link) }).catch((error) =>
          linkFailed(link, error),
        ),
      ),
    )
    pending.clear()
    return true
  }

  return { pending, count: computed(() => pending.size), linkTo }
}

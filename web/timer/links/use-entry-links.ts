// What the user does to entries' links, for the timer bar's running entry and for an entry row (one entry,
// or every entry of a merged row at once): link, unlink, a new activity and a retried push. Each write goes
// through its entry's line (core/lines/entry-links); a link change is followed by a save of the user's edits
// it brought (the automatic tag, the mapped project).
import { reactive, readonly, ref } from 'vue'
import type { TimeEntryLink } from '../../core/entry-link'
import type { LinkType } from '../../core/integration-types'
import { changeLinkActivity, linkEntry, retryEntryPush, unlinkEntry, type AskedLink, type LinkedEntry } from '../../core/lines/entry-links'
import { showToast } from '../../core/ui/toast'
import { failureText } from './failure-text'
import type { PickedItem } from './link-values'

export interface EntryLinksHost {
  /** The entries each act writes: the running entry, or the row's. */
  entries(): readonly LinkedEntry[]
  /** Saves the user's edits of the entries. */
  save(): unknown
}

export function useEntryLinks(host: EntryLinksHost) {
  const retrying = ref<string | null>(null)
  /** Links as the last retry answered them, by connection, until the entry is shown again. */
  const answered = reactive(new Map<string, TimeEntryLink>())

  /**
   * Links every entry to `item`; once that went through, `linked` takes the screen's own steps, and the
   * entries are saved. A refused link fails here, and nothing is saved.
   */
  async function link(instanceId: string, item: PickedItem, linkType: LinkType, activityId: number | null, linked = () => {}): Promise<void> {
    await Promise.all(host.entries().map((entry) => linkEntry(entry, instanceId, { target: item, linkType, activityId })))
    linked()
    await host.save()
  }

  /** Removes every entry's link to the connection, then saves the entries; a refused unlink fails here. */
  async function unlink(instanceId: string): Promise<void> {
    await Promise.all(host.entries().map((entry) => unlinkEntry(entry, instanceId)))
    await host.save()
  }

  /**
   * Links every entry with a link to the connection again with `activityId` (the link as asked for last,
   * else `shown`), then saves the entries. A refused write is let go: the link pushes under its old activity
   * until the next change. Answers whether there was a link to change.
   */
  async function changeActivity(instanceId: string, activityId: number | null, shown: Omit<AskedLink, 'activityId'> | null): Promise<boolean> {
    const writes = host.entries().flatMap((entry) => changeLinkActivity(entry, instanceId, activityId, shown) ?? [])
    await Promise.all(writes).catch(() => undefined)
    await host.save()
    return writes.length > 0
  }

  /** Retries a failed push of every entry at once (one retry at a time); the first, shown entry's answer is told. */
  async function retry(shownLink: TimeEntryLink): Promise<void> {
    const instanceId = shownLink.instanceId
    if (!instanceId || retrying.value !== null) return
    retrying.value = instanceId
    try {
      const [shown] = await Promise.allSettled(host.entries().map((entry) => retryEntryPush(entry, instanceId)))
      if (!shown || shown.status === 'rejected') {
        showToast({ title: 'Retry failed', description: failureText(shown?.reason), color: 'error' })
        return
      }
      const result = shown.value
      if (result.link) answered.set(instanceId, { ...shownLink, ...result.link })
      if (result.ok) showToast({ title: 'Synced', color: 'primary' })
      else showToast({ title: 'Sync failed', description: result.error, color: 'error' })
    } finally {
      retrying.value = null
    }
  }

  function forgetAnswers(): void {
    answered.clear()
  }

  return { link, unlink, changeActivity, retry, retrying: readonly(retrying), answered: readonly(answered), forgetAnswers }
}

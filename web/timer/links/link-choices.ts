// The link section's choices per connection: the activity, the link mode, and which activities the user
// chose themselves (those no tag or project change moves).
import { reactive } from 'vue'
import type { LinkType } from '../../core/integration-types'

export function createLinkChoices() {
  const activityIds = reactive(new Map<string, number>())
  const linkModes = reactive(new Map<string, LinkType>())
  const userChosen = reactive(new Set<string>())

  function setActivity(instanceId: string, activityId: number | null): void {
    if (activityId === null) activityIds.delete(instanceId)
    else activityIds.set(instanceId, activityId)
  }

  function snapshotActivityIds(): Map<string, number> {
    return new Map(activityIds)
  }

  function restoreActivityIds(snapshot: Map<string, number>): void {
    activityIds.clear()
    for (const [id, activity] of snapshot) activityIds.set(id, activity)
  }

  function clear(): void {
    activityIds.clear()
    linkModes.clear()
    userChosen.clear()
  }

  return { activityIds, linkModes, userChosen, setActivity, snapshotActivityIds, restoreActivityIds, clear }
}

export type LinkChoices = ReturnType<typeof createLinkChoices>

// The outside activities of each connection, fetched once a connection needs them; a failed fetch may
// be tried again.
import { reactive } from 'vue'
import type { ExternalActivity } from '../../core/integration-types'

/** `fetchActivities` is the caller's own, so its memo of answers stays the one it already keeps. */
export function useActivityLists(fetchActivities: (instanceId: string) => Promise<ExternalActivity[]>) {
  const activityLists = reactive(new Map<string, ExternalActivity[]>())
  const requested = new Set<string>()

  function loadActivities(instanceId: string): void {
    if (requested.has(instanceId)) return
    requested.add(instanceId)
    fetchActivities(instanceId)
      .then((list) => activityLists.set(instanceId, list))
      .catch(() => requested.delete(instanceId))
  }

  const activityName = (instanceId: string, activityId: number) =>
    activityLists.get(instanceId)?.find((a) => a.id === activityId)?.name

  return { activityLists, loadActivities, activityName }
}

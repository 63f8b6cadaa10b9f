// The record a detail frame shows: loaded by its route target (kind and id) for the active workspace, again
// when either changes; nothing of the previous record or workspace while it loads, and after a failure the service's
// reason (e.g. "Project not found") instead of a record.
import type { Ref } from 'vue'
import { beginRequest, instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'

export function useDetailRecord<T, K = string>(
  kind: string,
  target: Readonly<Ref<K>>,
  fetchOne: (target: K, workspaceId: string | null) => Promise<T>,
  failure: () => string,
) {
  const loadKind = instanceKind(`${kind}-detail`)
  const detail = useScopedLoad({
    kind: loadKind,
    key: () => target.value,
    load: (shown, ticket) => fetchOne(shown, ticket.workspaceId),
    get failure() {
      return failure()
    },
  })

  /**
   * Loads the shown record again after a change of it: the tabs stay while the fresh copy is on its way,
   * and it replaces the shown one only while the same record of the same workspace is on screen and no
   * later change has asked for a fresher copy.
   */
  async function refresh(): Promise<void> {
    const shown = target.value
    const sameTarget = () => JSON.stringify(target.value) === JSON.stringify(shown)
    const workspaceId = detail.workspaceId.value
    if (detail.data.value === null) return detail.reload()
    const isNewest = beginRequest(`${loadKind}:refresh`)
    const stillShown = () => isNewest() && sameTarget() && detail.workspaceId.value === workspaceId
    try {
      const fresh = await fetchOne(shown, workspaceId)
      if (stillShown()) detail.update(() => fresh)
    } catch {
      if (stillShown()) await detail.reload()
    }
  }

  return { record: detail.data, error: detail.error, loading: detail.loading, workspaceId: detail.workspaceId, load: refresh }
}

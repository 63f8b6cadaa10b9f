// The record a detail frame shows: loaded by its route id for the active workspace, again when either
// changes; nothing of the previous record or workspace while it loads, and after a failure the service's
// reason (e.g. "Project not found") instead of a record.
import type { Ref } from 'vue'
import { beginRequest, instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'

export function useDetailRecord<T>(kind: string, id: Ref<string>, fetchOne: (id: string, workspaceId: string | null) => Promise<T>, failure: string) {
  const loadKind = instanceKind(`${kind}-detail`)
  const detail = useScopedLoad({
    kind: loadKind,
    key: () => id.value,
    load: (recordId, ticket) => fetchOne(recordId, ticket.workspaceId),
    failure,
  })

  /**
   * Loads the shown record again after a change of it: the tabs stay while the fresh copy is on its way,
   * and it replaces the shown one only while the same record of the same workspace is on screen and no
   * later change has asked for a fresher copy.
   */
  async function refresh(): Promise<void> {
    const recordId = id.value
    const workspaceId = detail.workspaceId.value
    if (detail.data.value === null) return detail.reload()
    const isNewest = beginRequest(`${loadKind}:refresh`)
    const stillShown = () => isNewest() && id.value === recordId && detail.workspaceId.value === workspaceId
    try {
      const fresh = await fetchOne(recordId, workspaceId)
      if (stillShown()) detail.update(() => fresh)
    } catch {
      if (stillShown()) await detail.reload()
    }
  }

  return { record: detail.data, error: detail.error, loading: detail.loading, workspaceId: detail.workspaceId, load: refresh }
}

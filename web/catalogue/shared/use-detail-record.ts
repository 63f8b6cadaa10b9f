// The record a detail frame shows: loaded by its route id for the active workspace, again when either
// changes or on request; nothing of the previous record or workspace while it loads, and after a failure
// the service's reason (e.g. "Project not found") instead of a record.
import type { Ref } from 'vue'
import { instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'

export function useDetailRecord<T>(kind: string, id: Ref<string>, fetchOne: (id: string, workspaceId: string | null) => Promise<T>, failure: string) {
  const detail = useScopedLoad({
    kind: instanceKind(`${kind}-detail`),
    key: () => id.value,
    load: (recordId, ticket) => fetchOne(recordId, ticket.workspaceId),
    failure,
  })
  return { record: detail.data, error: detail.error, loading: detail.loading, workspaceId: detail.workspaceId, load: detail.reload }
}

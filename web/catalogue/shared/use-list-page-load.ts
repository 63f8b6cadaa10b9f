// A catalogue list page's load for the active workspace, again after every switch: the lists it shows,
// then the statistics map of its rows (empty after a failure, which the rows show as "—"). `listed` says
// whether the page's own list (whose workspace is `listWorkspaceId`) is that of the active workspace:
// until then the page shows its placeholders, also before any workspace is known.
import { computed, type Ref } from 'vue'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import { instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'

export function useListPageLoad<S extends object>(
  fetchStats: (workspaceId: string | null) => Promise<S>,
  fetchLists: ReadonlyArray<() => Promise<void>>,
  listWorkspaceId: Readonly<Ref<string | null>>,
) {
  const active = useActiveWorkspaceId()
  const page = useScopedLoad({
    kind: instanceKind('list-page'),
    key: () => true,
    load: async (_, ticket) => {
      await Promise.all(fetchLists.map((fetch) => fetch()))
      try {
        return await fetchStats(ticket.workspaceId)
      } catch {
        return {} as S
      }
    },
  })
  return {
    stats: computed(() => page.data.value ?? ({} as S)),
    listed: computed(() => active.value !== null && listWorkspaceId.value === active.value),
  }
}

// A catalogue list page's load for the active workspace, again after every switch: the lists it shows,
// then the statistics map of its rows (empty after a failure, which the rows show as "—").
import { computed } from 'vue'
import { apiFetch } from '../../core/api'
import { instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'

export function useListPageLoad<S extends object>(statsPath: '/api/projects/stats' | '/api/tags/stats', fetchLists: ReadonlyArray<() => Promise<void>>) {
  const page = useScopedLoad({
    kind: instanceKind(`list-page ${statsPath}`),
    key: () => statsPath,
    load: async (path, ticket) => {
      await Promise.all(fetchLists.map((fetch) => fetch()))
      try {
        return (await apiFetch<S>(path, { workspaceId: ticket.workspaceId })) ?? ({} as S)
      } catch {
        return {} as S
      }
    },
  })
  return { stats: computed(() => page.data.value ?? ({} as S)), workspaceId: page.workspaceId }
}

// The dashboard's one request: the summary of the active workspace for the viewer or one chosen member,
// loaded again whenever either changes. While it loads, and after a failure, there is no summary.
import { computed } from 'vue'
import { instanceKind } from '@/core/latest-request'
import { fetchDashboardSummary } from '@/core/requests/statistics'
import { useScopedLoad } from '@/core/workspace-scope'
import { emptySummary, type DashboardSummary } from './summary-types'

export function useDashboardSummary(memberId: () => string | null) {
  const scope = useScopedLoad<DashboardSummary, { memberId: string | null }>({
    kind: instanceKind('dashboard-summary'),
    key: () => ({ memberId: memberId() }),
    load: async ({ memberId: member }, ticket) => ({
      ...emptySummary(),
      ...(await fetchDashboardSummary<DashboardSummary>(ticket.workspaceId, member)),
    }),
    failure: 'Failed to load the dashboard',
  })

  return {
    summary: computed(() => scope.data.value ?? emptySummary()),
    loaded: computed(() => scope.data.value !== null),
    error: scope.error,
    reload: scope.reload,
  }
}

// The dashboard's one request: the summary of the active workspace for the viewer or one chosen member,
// loaded again whenever either changes. While it loads, and after a failure, there is no summary.
import { computed } from 'vue'
import { apiFetch } from '@/core/api'
import { instanceKind } from '@/core/latest-request'
import { useScopedLoad } from '@/core/workspace-scope'
import { emptySummary, type DashboardSummary } from './summary-types'

export function useDashboardSummary(memberId: () => string | null) {
  const scope = useScopedLoad<DashboardSummary, { memberId: string | null }>({
    kind: instanceKind('dashboard-summary'),
    key: () => ({ memberId: memberId() }),
    load: async ({ memberId: member }, ticket) => ({
      ...emptySummary(),
      ...(await apiFetch<DashboardSummary>('/api/reports/summary', { query: member ? { memberId: member } : {}, workspaceId: ticket.workspaceId })),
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

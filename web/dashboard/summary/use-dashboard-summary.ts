// The dashboard's one request: the summary of the active workspace, for all members' own view or one member.
import { ref, shallowRef } from 'vue'
import { apiFetch } from '@/core/api'
import { beginRequest } from '@/core/latest-request'
import { emptySummary, type DashboardSummary } from './summary-types'

export function useDashboardSummary() {
  const summary = shallowRef<DashboardSummary>(emptySummary())
  const loading = ref(true)

  /** A failure keeps the figures shown; only the newest answer is applied. */
  async function load(memberId: string | null, options: { silent?: boolean } = {}): Promise<void> {
    const isNewest = beginRequest('dashboard-summary')
    if (!options.silent) loading.value = true
    try {
      const answer = await apiFetch<DashboardSummary>('/api/reports/summary', { query: memberId ? { memberId } : {} })
      if (isNewest()) summary.value = { ...emptySummary(), ...answer }
    } catch {
      // Keep what is shown.
    }
    if (isNewest()) loading.value = false
  }

  return { summary, loading, load }
}

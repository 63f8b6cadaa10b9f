// The team overview's figures for the active team workspace, reloaded when the workspace changes.
import { ref, watch } from 'vue'
import { apiFetch } from '@/core/api'
import { beginRequest } from '@/core/latest-request'
import { useWorkspaces } from '@/core/workspaces'
import type { TeamDashboard } from './types'

const empty = (): TeamDashboard => ({
  hoursToday: 0,
  hoursWeek: 0,
  hoursMonth: 0,
  memberBreakdown: [],
  activeTimers: [],
  dailyTrends: [],
  projectBreakdown: [],
})

export function useTeamDashboard() {
  const { activeWorkspace } = useWorkspaces()
  const dashboard = ref<TeamDashboard>(empty())
  const loading = ref(true)

  // A failure keeps the figures already shown.
  async function load(workspaceId: string): Promise<void> {
    const isNewest = beginRequest('team-dashboard')
    loading.value = true
    try {
      const answer = await apiFetch<TeamDashboard>(`/api/workspaces/${workspaceId}/dashboard`)
      if (isNewest()) dashboard.value = { ...empty(), ...answer }
    } catch {
      // keep the previous figures
    } finally {
      if (isNewest()) loading.value = false
    }
  }

  watch(
    () => activeWorkspace.value?.id,
    (id) => {
      if (id && !activeWorkspace.value?.personal) void load(id)
    },
    { immediate: true },
  )

  return { dashboard, loading }
}

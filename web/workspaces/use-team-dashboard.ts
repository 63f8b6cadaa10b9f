// The team overview's figures for the active team workspace, in the user's days (the browser's time
// zone goes with every request). A switch drops them at once; a failure shows why, never older figures.
import { computed } from 'vue'
import { instanceKind } from '@/core/latest-request'
import { fetchTeamDashboard } from '@/core/requests/statistics'
import { useScopedLoad } from '@/core/workspace-scope'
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
  const scope = useScopedLoad<TeamDashboard, 'team'>({
    kind: instanceKind('team-dashboard'),
    key: () => (activeWorkspace.value && !activeWorkspace.value.personal ? 'team' : null),
    load: async (_, { workspaceId }) => ({
      ...empty(),
      ...(await fetchTeamDashboard<TeamDashboard>(workspaceId!)),
    }),
    failure: 'Failed to load the team overview',
  })

  return {
    dashboard: computed(() => scope.data.value ?? empty()),
    loaded: computed(() => scope.data.value !== null),
    error: scope.error,
  }
}

// The user's workspaces and which one is active in this window.
import { computed, readonly, ref } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { apiFetch } from './api'
import { useFeatureFlags } from './feature-flags'
import { useIntegrations } from './integrations'
import { applyLatest } from './latest-request'
import { useProjects } from './requests/projects'
import { useState } from './state'
import { useTags } from './requests/tags'
import type { Rate, RateRequest, Workspace, WorkspaceRequest, WorkspaceRole } from './workspace-types'

function workspacePath(id: string): string {
  return `/api/workspaces/${encodeURIComponent(id)}`
}

export function useWorkspaces() {
  const workspaces = useState<Workspace[]>('workspaces', () => [])
  const activeWorkspaceId = useActiveWorkspaceId()
  const loading = ref(false)

  const activeWorkspace = computed(() => workspaces.value.find((w) => w.id === activeWorkspaceId.value) ?? null)
  const isPersonalWorkspace = computed(() => activeWorkspace.value?.personal ?? true)
  const currentRole = computed<WorkspaceRole>(() => activeWorkspace.value?.role ?? 'owner')
  const canManage = computed(() => currentRole.value === 'owner' || currentRole.value === 'admin')

  async function fetchWorkspaces(): Promise<void> {
    loading.value = true
    await applyLatest(
      'workspaces',
      async () => ({ list: (await apiFetch<Workspace[]>('/api/workspaces')) ?? [], failed: false }),
      ({ list, failed }) => {
        workspaces.value = list
        if (failed || list.some((w) => w.id === activeWorkspaceId.value)) return
        const personal = list.find((w) => w.personal)
        if (personal) activeWorkspaceId.value = personal.id
      },
      () => ({ list: [], failed: true }),
    )
    loading.value = false
  }

  async function switchWorkspace(id: string): Promise<void> {
    if (id === activeWorkspaceId.value) return
    activeWorkspaceId.value = id
    await Promise.all([useProjects().fetch(), useTags().fetch(), useIntegrations().fetch(), useFeatureFlags().fetchFlags()])
  }

  async function createWorkspace(body: WorkspaceRequest): Promise<Workspace> {
    const created = await apiFetch<Workspace>('/api/workspaces', { method: 'POST', account: true, body: { ...body } })
    await fetchWorkspaces()
    return created
  }

  async function updateWorkspace(id: string, body: WorkspaceRequest): Promise<Workspace> {
    const updated = await apiFetch<Workspace>(workspacePath(id), { method: 'PUT', body: { ...body }, workspaceId: id })
    await fetchWorkspaces()
    return updated
  }

  async function deleteWorkspace(id: string): Promise<void> {
    await apiFetch(workspacePath(id), { method: 'DELETE', workspaceId: id })
    await fetchWorkspaces()
  }

  return {
    workspaces: readonly(workspaces),
    activeWorkspaceId: readonly(activeWorkspaceId),
    activeWorkspace,
    isPersonalWorkspace,
    currentRole,
    canManageMembers: canManage,
    canEditResources: canManage,
    loading: readonly(loading),
    fetchWorkspaces,
    switchWorkspace,
    createWorkspace,
    updateWorkspace,
    deleteWorkspace,
    fetchWorkspaceRates: (id: string) => apiFetch<Rate[]>(`${workspacePath(id)}/rates`, { workspaceId: id }),
    setWorkspaceRate: (id: string, body: RateRequest) => apiFetch<Rate>(`${workspacePath(id)}/rates`, { method: 'POST', body: { ...body }, workspaceId: id }),
    deleteWorkspaceRate: (id: string, rateId: string) =>
      apiFetch<void>(`${workspacePath(id)}/rates/${encodeURIComponent(rateId)}`, { method: 'DELETE', workspaceId: id }),
  }
}

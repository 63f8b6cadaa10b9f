// The kinds of outside tracker with the user's connections, and every request about connections,
// outside look-ups and mappings (an entry's links are written through its line: core/lines/entry-links).
import { computed, readonly, ref } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { apiFetch, errorMessage } from './api'
import type {
  ActivityMappings,
  CustomFieldMappings,
  EnabledConnection,
  ExternalActivity,
  Integration,
  IntegrationCapabilities,
  IntegrationConnection,
  LinkTarget,
  LinkTargetSearchResult,
  ListProjectsOptions,
  ProjectMappings,
  TagMappings,
} from './integration-types'
import { applyLatest } from './latest-request'
import { useState } from './state'

export type MappingField = 'tagMappings' | 'projectMappings' | 'activityMappings' | 'customFieldMappings'

const connectionPath = (instanceId: string) => `/api/integrations/${encodeURIComponent(instanceId)}`

/** A mapped activity id as a positive number, or null for anything else. */
function activityNumber(value: unknown): number | null {
  if (value === undefined || value === null || value === '') return null
  const number = Number(value)
  return Number.isFinite(number) && number > 0 ? number : null
}

export function useIntegrations() {
  const integrations = useState<Integration[]>('integrations', () => [])
  /** Why the last read of the list failed; null once one succeeds. The list read before stays meanwhile. */
  const loadError = useState<string | null>('integrations-error', () => null)
  const activeWorkspaceId = useActiveWorkspaceId()
  const loading = ref(false)
  // Each caller keeps its own memo, so a caller created later sees activities added meanwhile.
  const activities = new Map<string, ExternalActivity[]>()

  function enabledWith(capability: keyof IntegrationCapabilities): EnabledConnection[] {
    const enabled: EnabledConnection[] = []
    for (const kind of integrations.value) {
      if (!kind.capabilities[capability]) continue
      for (const instance of kind.instances) {
        if (!instance.enabled) continue
        enabled.push({
          instanceId: instance.instanceId,
          instanceName: instance.name,
          adapterId: kind.id,
          adapterName: kind.name,
          capabilities: kind.capabilities,
        })
      }
    }
    return enabled
  }

  const enabledWithIssueSearch = computed(() => enabledWith('canLinkIssues'))
  const enabledWithTimePush = computed(() => enabledWith('canPushTime'))

  function adapterForInstance(instanceId: string): Integration | undefined {
    return integrations.value.find((kind) => kind.instances.some((i) => i.instanceId === instanceId))
  }

  function getInstance(instanceId: string): IntegrationConnection | undefined {
    return adapterForInstance(instanceId)?.instances.find((i) => i.instanceId === instanceId)
  }

  function defaultActivityFor(instanceId: string, projectId?: string | null, workspaceId?: string | null): number | null {
    const mappings: ActivityMappings = getInstance(instanceId)?.activityMappings ?? {}
    const workspace = workspaceId ?? activeWorkspaceId.value
    let candidate: unknown = mappings.default
    if (projectId && mappings.projects && projectId in mappings.projects) candidate = mappings.projects[projectId]
    else if (workspace && mappings.workspaces && workspace in mappings.workspaces) candidate = mappings.workspaces[workspace]
    return activityNumber(candidate)
  }

  /**
   * Reads the list again. A failure leaves the list read before in place (a save builds on it, and an empty
   * list would erase what it holds) and is told by `loadError`; it never reaches the caller.
   */
  async function fetch(): Promise<void> {
    loading.value = true
    try {
      await applyLatest(
        'integrations',
        () => apiFetch<Integration[]>('/api/integrations'),
        (answer) => {
          integrations.value = answer ?? []
          loadError.value = null
        },
      )
    } catch (error) {
      loadError.value = errorMessage(error) ?? 'Could not load the integrations'
    } finally {
      loading.value = false
    }
  }

  async function fetchActivities(instanceId: string): Promise<ExternalActivity[]> {
    const known = activities.get(instanceId)
    if (known) return known
    const answer = await apiFetch<ExternalActivity[]>(`${connectionPath(instanceId)}/activities`)
    activities.set(instanceId, answer)
    return answer
  }

  function listProjects<T = unknown>(instanceId: string, options: ListProjectsOptions = {}): Promise<T> {
    const query: Record<string, string> = {}
    if (options.offset !== undefined) query.offset = String(options.offset)
    if (options.limit !== undefined) query.limit = String(options.limit)
    if (options.search) query.search = options.search
    return apiFetch<T>(`${connectionPath(instanceId)}/projects`, { query })
  }

  return {
    integrations: readonly(integrations),
    loading: readonly(loading),
    loadError: readonly(loadError),
    enabledWithIssueSearch,
    enabledWithTimePush,
    adapterForInstance,
    getInstance,
    defaultActivityFor,
    fetch,
    create: <T = unknown>(body: object) => apiFetch<T>('/api/integrations', { method: 'POST', account: true, body: { ...body } }),
    testConnection: <T = unknown>(id: string, settings: Record<string, unknown>) =>
      apiFetch<T>(`${connectionPath(id)}/test`, { method: 'POST', account: true, body: { ...settings } }),
    searchIssues: (instanceId: string, query: string, projectId?: string | null) =>
      apiFetch<LinkTarget[]>(`${connectionPath(instanceId)}/issues`, { query: projectId ? { q: query, projectId } : { q: query } }),
    searchTargets: (instanceId: string, query: string) =>
      apiFetch<LinkTargetSearchResult>(`${connectionPath(instanceId)}/search`, { query: { q: query } }),
    listProjects,
    fetchActivities,
    listCustomFields: <T = unknown>(instanceId: string) => apiFetch<T>(`${connectionPath(instanceId)}/custom-fields`),
  }
}

const MAPPING_PATHS: Record<MappingField, string> = {
  tagMappings: 'tag-mappings',
  projectMappings: 'project-mappings',
  activityMappings: 'activity-mappings',
  customFieldMappings: 'custom-field-mappings',
}

/** The maps of a connection, by field. */
export type MappingMaps = Pick<IntegrationConnection, MappingField>

/**
 * Changes of a stored connection: its settings, its maps and its removal. For its lines only
 * (web/core/lines), which order them.
 */
export function connectionWrites() {
  const integrations = useState<Integration[]>('integrations', () => [])

  /** Replaces one connection of the list, so that readers of the list see the change. */
  function replaceInstance(instanceId: string, change: (instance: IntegrationConnection) => IntegrationConnection | null): void {
    integrations.value = integrations.value.map((kind) =>
      !kind.instances.some((i) => i.instanceId === instanceId)
        ? kind
        : { ...kind, instances: kind.instances.flatMap((i) => (i.instanceId !== instanceId ? [i] : (change(i) ?? []))) },
    )
  }

  return {
    save: <T = unknown>(instanceId: string, body: object) => apiFetch<T>(connectionPath(instanceId), { method: 'PUT', account: true, body: { ...body } }),
    async remove(instanceId: string): Promise<void> {
      await apiFetch(connectionPath(instanceId), { method: 'DELETE', account: true })
      replaceInstance(instanceId, () => null)
    },
    /** The body is the whole map, which replaces the stored one. `keepalive` sends it so that it outlives a page being closed (see apiFetch). */
    async saveMapping<F extends MappingField>(instanceId: string, field: F, map: MappingMaps[F], keepalive = false): Promise<unknown> {
      const answer = await apiFetch(`${connectionPath(instanceId)}/${MAPPING_PATHS[field]}`, { method: 'PATCH', account: true, body: { ...map }, keepalive })
      replaceInstance(instanceId, (instance) => ({ ...instance, [field]: map }))
      return answer
    },
  }
}

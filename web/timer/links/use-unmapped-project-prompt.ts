// The outside project of a picked item: a mapped one sets the host's project; an unmapped one asks
// to map it to an existing project or, for a role that may add projects, to one created (or found) by its name.
// The projects offered, found and created are those of the host entry's workspace.
import { computed, readonly, ref, type Ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import { changeMapping } from '../../core/lines/mappings'
import { useProjects } from '../../core/requests/projects'
import { useProjectTagOptions } from '../use-project-tag-options'
import { useRoleGates } from '../../core/role-gates'
import { showToast } from '../../core/ui/toast'
import type { Id } from '../../core/time-entry-types'
import { failureText } from './failure-text'
import type { PickedItem } from './link-values'
import { activeWorkspaceForWrite } from '../../core/workspace-scope'

export interface UnmappedProject {
  instanceId: string
  externalProjectId: string
  externalProjectName: string
}

/** `workspaceOf`: the workspace of the host entry; undefined or null for the active one (a timer yet to start). */
export function useUnmappedProjectPrompt(
  projectId: Ref<Id | null>,
  afterMapping: () => void | Promise<void>,
  workspaceOf: () => Id | null | undefined = () => undefined,
) {
  const { getInstance, fetch: fetchConnections } = useIntegrations()
  const { create } = useProjects()
  const { projects, projectOptions } = useProjectTagOptions(workspaceOf)
  /** The projects the prompt offers to map to. */
  const choices = computed(() => projectOptions.value.filter((option) => option.value !== null))
  const gates = useRoleGates()
  /** Whether "Create" is offered: the service refuses a new project to a member or a viewer. */
  const canCreate = computed(() => gates.value.editCatalogue)
  const unmappedProject = ref<UnmappedProject | null>(null)
  const mapping = ref(false)

  /**
   * Follows a picked item's outside project. With `requireExisting` a mapping to a project that no
   * longer exists counts as missing. Answers whether the host's project was set.
   */
  function applyPicked(instanceId: string, item: PickedItem, requireExisting = false): boolean {
    if (!item.projectId) return false
    const mapped = getInstance(instanceId)?.projectMappings[item.projectId]
    if (mapped && (!requireExisting || projects.value.some((p) => p.id === mapped))) {
      projectId.value = mapped
      unmappedProject.value = null
      return true
    }
    if (item.projectName) {
      unmappedProject.value = { instanceId, externalProjectId: item.projectId, externalProjectName: item.projectName }
    }
    return false
  }

  /** The outside project mapped to the host's project, for narrowing an issue search. */
  function externalProjectIdFor(instanceId: string): string | null {
    const local = projectId.value
    if (!local) return null
    const mappings = getInstance(instanceId)?.projectMappings ?? {}
    return Object.keys(mappings).find((outside) => mappings[outside] === local) ?? null
  }

  async function mapTo(prompt: UnmappedProject, localId: Id): Promise<void> {
    // Over the map as stored when the write leaves: another device's mappings stay.
    await changeMapping(prompt.instanceId, 'projectMappings', (stored) => ({ ...stored, [prompt.externalProjectId]: localId }))
    projectId.value = localId
    unmappedProject.value = null
    await fetchConnections()
    await afterMapping()
  }

  async function guarded(work: (prompt: UnmappedProject) => Promise<void>): Promise<void> {
    const prompt = unmappedProject.value
    if (!prompt || mapping.value) return
    mapping.value = true
    try {
      await work(prompt)
    } catch (error) {
      showToast({ title: 'Failed to map project', description: failureText(error), color: 'error' })
    } finally {
      mapping.value = false
    }
  }

  function mapProjectToExisting(localId: Id): Promise<void> {
    return guarded((prompt) => mapTo(prompt, localId))
  }

  /** Maps to the first open project of the same name in any letter case, else to a new one. */
  async function createAndMapProject(): Promise<void> {
    if (!canCreate.value) return
    return guarded(async (prompt) => {
      const name = prompt.externalProjectName
      const existing = projects.value.find((p) => !p.archived && p.name.toLowerCase() === name.toLowerCase())
      const local = existing ?? (await create({ name }, workspaceOf() ?? activeWorkspaceForWrite()))
      await mapTo(prompt, local.id)
    })
  }

  function dismiss(): void {
    unmappedProject.value = null
  }

  return {
    unmappedProject: readonly(unmappedProject),
    mapping: readonly(mapping),
    canCreate,
    choices,
    externalProjectIdFor,
    applyPicked,
    mapProjectToExisting,
    createAndMapProject,
    dismiss,
  }
}

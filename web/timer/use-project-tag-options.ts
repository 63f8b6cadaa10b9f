// Select options and look-ups of one workspace's projects and tags: by default the active workspace's, or
// those of the workspace a record belongs to (a timer running in a team workspace while another is active
// offers the team's projects and tags, the only ones the service lets its entry take).
import { computed, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { applyLatest } from '../core/latest-request'
import { useProjects } from '../core/requests/projects'
import { useTags } from '../core/requests/tags'
import { useState } from '../core/state'
import type { Id, SelectOption } from '../core/time-entry-types'
import type { Project, Tag } from '../core/workspace-types'

const MUTED = 'var(--ui-text-muted)'

interface WorkspaceLists {
  projects: readonly Project[]
  tags: readonly Tag[]
}

const NONE: WorkspaceLists = { projects: [], tags: [] }

// The per-window slot of the lists of workspaces other than the active one (a sign-out empties it).
const OTHER_WORKSPACE_LISTS = 'project-tag-options-of'

/** `workspaceOf`: the workspace of the record the options are for; undefined or null for the active one. */
export function useProjectTagOptions(workspaceOf: () => Id | null | undefined = () => undefined) {
  const { projects, listIn: projectsIn } = useProjects()
  const { tags, listIn: tagsIn } = useTags()
  const active = useActiveWorkspaceId()
  const others = useState<Record<Id, WorkspaceLists>>(OTHER_WORKSPACE_LISTS, () => ({}))

  // Another workspace than the active one, whose lists are read on their own.
  const other = computed(() => {
    const workspaceId = workspaceOf()
    return workspaceId && active.value && workspaceId !== active.value ? workspaceId : null
  })

  function load(workspaceId: Id): void {
    applyLatest(
      `${OTHER_WORKSPACE_LISTS}:${workspaceId}`,
      async () => ({ projects: await projectsIn(workspaceId), tags: await tagsIn(workspaceId) }),
      (lists) => (others.value = { ...others.value, [workspaceId]: lists }),
    ).catch(() => {
      // A failed read leaves what was read before.
    })
  }
  watch(other, (workspaceId) => workspaceId && load(workspaceId), { immediate: true })

  const lists = computed<WorkspaceLists>(() =>
    other.value ? (others.value[other.value] ?? NONE) : { projects: projects.value, tags: tags.value },
  )

  const projectOptions = computed<SelectOption[]>(() => [
    { label: 'No project', value: null },
    ...lists.value.projects.map((project) => ({ label: project.name, value: project.id, color: project.color })),
  ])
  const tagOptions = computed<SelectOption[]>(() =>
    lists.value.tags.map((tag) => ({ label: tag.name, value: tag.id, color: tag.color })),
  )

  const findProject = (id: Id | null | undefined) => (id ? lists.value.projects.find((p) => p.id === id) : undefined)
  const findTag = (id: Id) => lists.value.tags.find((t) => t.id === id)

  return {
    /** The workspace's projects and tags as the service sent them. */
    projects: computed(() => lists.value.projects),
    tags: computed(() => lists.value.tags),
    projectOptions,
    tagOptions,
    projectColor: (id: Id | null | undefined, fallback = MUTED) => findProject(id)?.color || fallback,
    projectName: (id: Id | null | undefined, fallback = 'No project') => findProject(id)?.name ?? fallback,
    tagName: (id: Id) => findTag(id)?.name ?? '',
    tagColor: (id: Id, fallback = MUTED) => findTag(id)?.color || fallback,
  }
}

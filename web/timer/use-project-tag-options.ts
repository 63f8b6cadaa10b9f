// Select options and look-ups of the active workspace's projects and tags.
import { computed } from 'vue'
import { useProjects } from '../core/requests/projects'
import { useTags } from '../core/requests/tags'
import type { Id, SelectOption } from '../core/time-entry-types'

const MUTED = 'var(--ui-text-muted)'

export function useProjectTagOptions() {
  const { projects } = useProjects()
  const { tags } = useTags()

  const projectOptions = computed<SelectOption[]>(() => [
    { label: 'No project', value: null },
    ...projects.value.map((project) => ({ label: project.name, value: project.id, color: project.color })),
  ])
  const tagOptions = computed<SelectOption[]>(() =>
    tags.value.map((tag) => ({ label: tag.name, value: tag.id, color: tag.color })),
  )

  const findProject = (id: Id | null | undefined) => (id ? projects.value.find((p) => p.id === id) : undefined)
  const findTag = (id: Id) => tags.value.find((t) => t.id === id)

  return {
    projectOptions,
    tagOptions,
    projectColor: (id: Id | null | undefined, fallback = MUTED) => findProject(id)?.color || fallback,
    projectName: (id: Id | null | undefined, fallback = 'No project') => findProject(id)?.name ?? fallback,
    tagName: (id: Id) => findTag(id)?.name ?? '',
    tagColor: (id: Id, fallback = MUTED) => findTag(id)?.color || fallback,
  }
}

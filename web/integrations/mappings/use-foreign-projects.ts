// A project mapping may name a project of another of the user's workspaces, which the active workspace's
// list lacks: its row names that project (and its workspace) instead of reading "No mapping".
import { computed, ref, watch } from 'vue'
import { useProjects } from '@/core/requests/projects'
import type { Project } from '@/core/workspace-types'
import { useWorkspaces } from '@/core/workspaces'

/** What a row shows for a mapped project that no workspace of the user lists (any more). */
export const UNKNOWN_PROJECT = 'Project of another workspace'

export function useForeignProjects(mappedIds: () => readonly string[], listed: () => readonly Project[]) {
  const { workspaces, activeWorkspaceId } = useWorkspaces()
  const { listIn } = useProjects()
  const labels = ref<ReadonlyMap<string, string>>(new Map())
  let generation = 0

  const missing = computed(() => {
    const local = new Set(listed().map((project) => project.id))
    return mappedIds().filter((id) => !local.has(id))
  })

  // Reads the other workspaces' projects once per set of missing ids; a read that fails names nothing.
  async function lookUp(): Promise<void> {
    const run = ++generation
    const others = workspaces.value.filter((workspace) => workspace.id !== activeWorkspaceId.value)
    const lists = await Promise.all(
      others.map((workspace) =>
        listIn(workspace.id)
          .then((projects) => ({ workspace, projects }))
          .catch(() => ({ workspace, projects: [] as Project[] })),
      ),
    )
    if (run !== generation) return
    const found = new Map<string, string>()
    for (const { workspace, projects } of lists) for (const project of projects) found.set(project.id, `${project.name} (${workspace.name})`)
    labels.value = found
  }

  watch(
    () => missing.value.filter((id) => !labels.value.has(id)).join(','),
    (unnamed) => {
      if (unnamed) void lookUp()
    },
    { immediate: true },
  )

  /** The extra choice a row needs so that its select shows the mapped project: none when the list has it. */
  function choiceFor(id: string | null | undefined): { label: string; value: string } | null {
    if (!id || !missing.value.includes(id)) return null
    return { label: labels.value.get(id) ?? UNKNOWN_PROJECT, value: id }
  }

  return { choiceFor }
}

// The records the timer form names (its project and tags) against the window's lists. A list can be older
// than the entry it is compared with (a project made on another device and used by the running timer):
// a record the list lacks makes the list load again, and only when that newer answer lacks it too is the
// record gone and let go of: the form no longer shows it, and only that id leaves the user's choice.
import { effectScope, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useProjects } from '../core/requests/projects'
import { useTags } from '../core/requests/tags'
import type { Id } from '../core/time-entry-types'
import { useTimer } from './use-timer'
import { useTimerFormState } from './timer-form-state'

interface RecordList {
  items: { readonly value: readonly { readonly id: Id }[] }
  loading: { readonly value: boolean }
  failed: { readonly value: boolean }
  workspaceId: { readonly value: string | null }
  fetch(): Promise<void>
}

interface Named {
  list: RecordList
  /** The ids of this kind the form names. */
  named(): readonly Id[]
}

// Per window: the running-timer slot the check runs for, and the records whose list loads again for them.
let checked: unknown = null
const confirming = new Set<string>()

export function useFormRecords(): void {
  const { currentEntry } = useTimer()
  if (checked === currentEntry) return
  checked = currentEntry
  confirming.clear()
  // A detached scope: the check runs for the window's life, not for the component that asked first.
  effectScope(true).run(() => {
    const form = useTimerFormState()
    const activeWorkspaceId = useActiveWorkspaceId()
    const projects = useProjects()
    const tags = useTags()
    const kinds: Record<'project' | 'tag', Named> = {
      project: {
        list: { ...projects, items: projects.projects },
        named: () => (form.projectId.value === null ? [] : [form.projectId.value]),
      },
      tag: {
        list: { ...tags, items: tags.tags },
        named: () => form.tagIds.value,
      },
    }

    // A list speaks for the form only once loaded, and only for the workspace the form's values belong to:
    // the running entry's own, else the active one.
    function judges(list: RecordList): boolean {
      const workspaceId = currentEntry.value?.workspaceId ?? activeWorkspaceId.value
      return !list.loading.value && !list.failed.value && list.workspaceId.value !== null && list.workspaceId.value === workspaceId
    }

    const lacks = (list: RecordList, id: Id) => !list.items.value.some((item) => item.id === id)

    async function confirmGone(kind: 'project' | 'tag', id: Id): Promise<void> {
      const key = `${kind}:${id}`
      if (confirming.has(key)) return
      confirming.add(key)
      const { list, named } = kinds[kind]
      try {
        await list.fetch()
      } finally {
        confirming.delete(key)
      }
      if (judges(list) && named().includes(id) && lacks(list, id)) form.letGo(kind, id)
    }

    function check(): void {
      for (const kind of ['project', 'tag'] as const) {
        const { list, named } = kinds[kind]
        if (!judges(list)) continue
        for (const id of named()) if (lacks(list, id)) void confirmGone(kind, id)
      }
    }

    watch(
      [form.projectId, form.tagIds, currentEntry, activeWorkspaceId, projects.projects, projects.loading, projects.workspaceId, tags.tags, tags.loading, tags.workspaceId],
      check,
      { immediate: true },
    )
  })
}

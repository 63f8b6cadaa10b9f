// Descriptions the user tracked before, as the service matches them to what is typed.
// Only the answer to the newest request is shown: a slow answer for an older text is dropped. They are read
// in the workspace of the entry they are for (a running entry's, else the active one, where a timer starts),
// so that a chosen suggestion brings projects and tags that entry may take; they are read again when it changes.
import { ref, watch } from 'vue'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { applyLatest } from '../core/latest-request'
import { fetchTimerSuggestions } from '../core/requests/time-entries'
import type { TimeEntryLink } from '../core/entry-link'
import type { Id } from '../core/time-entry-types'

export interface TimerSuggestion {
  description: string
  projectId: Id | null
  tagIds: Id[]
  links: TimeEntryLink[]
}

const DEBOUNCE_MS = 300

/** `workspaceOf`: the workspace of the entry the suggestions are for; undefined for the active one. */
export function useTimerSuggestions(workspaceOf: () => Id | undefined = () => undefined) {
  const suggestions = ref<TimerSuggestion[]>([])
  const searching = ref(false)
  let pending: ReturnType<typeof setTimeout> | null = null

  async function fetch(query?: string): Promise<void> {
    searching.value = true
    suggestions.value = []
    await applyLatest(
      'timer-suggestions',
      () => fetchTimerSuggestions<TimerSuggestion[]>(query, workspaceOf()),
      (answer) => {
        suggestions.value = answer ?? []
        searching.value = false
      },
      () => [],
    )
  }

  function debouncedFetch(query: string): void {
    if (pending !== null) clearTimeout(pending)
    pending = setTimeout(() => {
      pending = null
      void fetch(query || undefined)
    }, DEBOUNCE_MS)
  }

  function cancel(): void {
    if (pending !== null) clearTimeout(pending)
    pending = null
  }

  const active = useActiveWorkspaceId()
  watch(
    () => workspaceOf() ?? active.value,
    () => void fetch(),
  )

  return { suggestions, searching, fetch, debouncedFetch, cancel }
}

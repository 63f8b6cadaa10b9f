// Descriptions the user tracked before, as the service matches them to what is typed.
// Only the answer to the newest request is shown: a slow answer for an older text is dropped.
import { ref } from 'vue'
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

export function useTimerSuggestions() {
  const suggestions = ref<TimerSuggestion[]>([])
  const searching = ref(false)
  let pending: ReturnType<typeof setTimeout> | null = null

  async function fetch(query?: string): Promise<void> {
    searching.value = true
    suggestions.value = []
    await applyLatest(
      'timer-suggestions',
      () => fetchTimerSuggestions<TimerSuggestion[]>(query),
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

  return { suggestions, searching, fetch, debouncedFetch, cancel }
}

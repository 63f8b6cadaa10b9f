// The counter that tells entry lists to reload: raised once, 150 ms after the last of a burst of requests.
import { readonly } from 'vue'
import { useState } from '../core/state'

const DEBOUNCE_MS = 150

// One pending raise per window.
let pending: ReturnType<typeof setTimeout> | null = null

export function useEntriesRevision() {
  const revision = useState('entries-revision', () => 0)

  function requestRefresh(): void {
    if (pending !== null) clearTimeout(pending)
    pending = setTimeout(() => {
      pending = null
      revision.value += 1
    }, DEBOUNCE_MS)
  }

  return { revision: readonly(revision), requestRefresh }
}

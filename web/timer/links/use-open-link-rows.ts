// Which connections' rows of the timer bar's link section are open, kept across visits in local storage.
import { ref } from 'vue'
import { parseOpenRows } from './link-values'

export const OPEN_ROWS_KEY = 'timer-expanded-integrations'

function readOpenRows(): string[] {
  try {
    return parseOpenRows(localStorage.getItem(OPEN_ROWS_KEY))
  } catch {
    return []
  }
}

function storeOpenRows(ids: string[]): void {
  try {
    localStorage.setItem(OPEN_ROWS_KEY, JSON.stringify(ids))
  } catch {
    // Storage may be full or refused; the rows just open closed next time.
  }
}

export function useOpenLinkRows() {
  const openRows = ref<string[]>(readOpenRows())

  /** Opens or closes a row; answers whether it is open now. */
  function toggle(instanceId: string): boolean {
    const open = openRows.value.includes(instanceId)
    openRows.value = open ? openRows.value.filter((id) => id !== instanceId) : [...openRows.value, instanceId]
    storeOpenRows(openRows.value)
    return !open
  }

  /** Forgets the rows of connections that are gone; answers the rows left. */
  function keepKnown(known: (instanceId: string) => boolean): string[] {
    const kept = openRows.value.filter(known)
    if (kept.length !== openRows.value.length) {
      openRows.value = kept
      storeOpenRows(kept)
    }
    return kept
  }

  return { openRows, toggle, keepKnown }
}

// Which entries' description the user is typing in, kept outside the rows: a reload that merges an entry
// into a group (or splits one) replaces its row by another, which takes the focus over. The text itself is
// in the entries' drafts, which every row of them shows.
import { useState } from '../../core/state'
import type { Id } from '../../core/time-entry-types'

const overlaps = (a: readonly Id[], b: readonly Id[]) => a.some((id) => b.includes(id))

export function useRowFocus() {
  const typingIn = useState<readonly Id[]>('entry-row-focus', () => [])

  return {
    typing(ids: readonly Id[]): void {
      typingIn.value = [...ids]
    },
    left(ids: readonly Id[]): void {
      if (overlaps(typingIn.value, ids)) typingIn.value = []
    },
    /** Whether the user was typing in a row of any of these entries when it went. */
    wasTyping: (ids: readonly Id[]) => overlaps(typingIn.value, ids),
  }
}

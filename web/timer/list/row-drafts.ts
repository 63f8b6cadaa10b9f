// Unsaved description text of the list's rows, kept outside the rows: a reload that merges an entry into a
// group (or splits one) replaces its row by another, which takes the text and the focus over.
import { useState } from '../../core/state'
import type { Id } from '../../core/time-entry-types'

interface Draft {
  ids: readonly Id[]
  text: string
  focused: boolean
}

export function useRowDrafts() {
  const drafts = useState<Draft[]>('entry-row-drafts', () => [])

  /** The draft of a row that shows any of these entries. */
  function find(ids: readonly Id[]): Draft | undefined {
    return drafts.value.find((draft) => draft.ids.some((id) => ids.includes(id)))
  }

  function keep(ids: readonly Id[], text: string, focused: boolean): void {
    drafts.value = [...drafts.value.filter((draft) => !draft.ids.some((id) => ids.includes(id))), { ids: [...ids], text, focused }]
  }

  function drop(ids: readonly Id[]): void {
    drafts.value = drafts.value.filter((draft) => !draft.ids.some((id) => ids.includes(id)))
  }

  return { find, keep, drop }
}

// A row edits copies of its entry's values. When a save fails the entry keeps its stored values, so the
// row's copies must go back to them: otherwise the field looks saved, and the next edit of any other
// field would send the failed value again without the user seeing it.
import { watch } from 'vue'
import { useState } from '../../core/state'
import type { Id } from '../../core/time-entry-types'

function resetCounts() {
  return useState<Record<Id, number>>('entry-row-resets', () => ({}))
}

/** Puts the rows of these entries back to the stored values. */
export function resetRows(ids: readonly Id[]): void {
  const counts = resetCounts()
  const next = { ...counts.value }
  for (const id of ids) next[id] = (next[id] ?? 0) + 1
  counts.value = next
}

/** Calls `reset` whenever a save of one of these entries failed. */
export function onRowReset(ids: () => readonly Id[], reset: () => void): void {
  const counts = resetCounts()
  watch(() => ids().map((id) => counts.value[id] ?? 0).join(','), reset)
}

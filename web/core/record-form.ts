// A form that edits one record: filled when another record comes on screen (opening it, a workspace switch),
// and from a save's answer only while the form still edits the saved record. A reload of the list that holds
// the record hands over a fresh copy of the same record: that leaves what the user is typing alone.
import { readonly, ref, watch, type Ref } from 'vue'

export function useRecordForm<T extends { id: string }>(record: Readonly<Ref<T | null>>, fill: (record: T) => void) {
  /** The record whose values the form holds: what a save changes. */
  const editingId = ref<string | null>(null)

  watch(
    () => record.value?.id ?? null,
    (id) => {
      editingId.value = id
      if (record.value) fill(record.value)
    },
    { immediate: true },
  )

  return {
    editingId: readonly(editingId),
    /** Takes the saved record's values (as the service stored them) unless the form moved on to another one. */
    saved(id: string, answer: T): void {
      if (editingId.value === id) fill(answer)
    },
  }
}

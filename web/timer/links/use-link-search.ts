// The search behind a picker's field: waits for a pause in typing (not after a paste), and shows only
// the answer to the newest search, so a slow answer for older text never replaces newer results.
import { onBeforeUnmount, readonly, ref, shallowRef, type Ref } from 'vue'
import { searchableQuery, searchDelay } from './link-query'

export function useLinkSearch<R>(run: (query: string) => Promise<R>, empty: () => R) {
  const result = shallowRef(empty()) as Ref<R>
  const searching = ref(false)
  /** Whether the field's text is a query at all. */
  const searchable = ref(false)
  let pending: ReturnType<typeof setTimeout> | null = null
  let newest = 0

  function cancelPending(): void {
    if (pending !== null) clearTimeout(pending)
    pending = null
  }

  async function send(query: string, number: number): Promise<void> {
    let answer: R
    try {
      answer = await run(query)
    } catch {
      answer = empty()
    }
    if (number !== newest) return
    result.value = answer
    searching.value = false
  }

  /** Reacts to an edit of the field; answers whether a search is on its way. */
  function change(previous: string, next: string): boolean {
    cancelPending()
    const number = ++newest
    const query = searchableQuery(next)
    searchable.value = query !== null
    if (query === null) {
      result.value = empty()
      searching.value = false
      return false
    }
    searching.value = true
    const delay = searchDelay(previous, next)
    if (delay === 0) void send(query, number)
    else pending = setTimeout(() => void send(query, number), delay)
    return true
  }

  function reset(): void {
    cancelPending()
    newest += 1
    result.value = empty()
    searching.value = false
    searchable.value = false
  }

  onBeforeUnmount(cancelPending)

  return { result: readonly(result) as Readonly<Ref<R>>, searching: readonly(searching), searchable: readonly(searchable), change, reset }
}

// The field and drop-down of a picker: typing searches and opens the list, picking clears both, and a
// blur closes the list a moment later.
import { computed, ref, type Ref } from 'vue'

interface FieldSearch {
  searching: Readonly<Ref<boolean>>
  searchable: Readonly<Ref<boolean>>
  change(previous: string, next: string): boolean
  reset(): void
}

/** `count` is how many results the list holds now. */
export function usePickerField(search: FieldSearch, count: () => number) {
  const text = ref('')
  const open = ref(false)
  let closing: ReturnType<typeof setTimeout> | null = null

  const shown = computed(() => open.value && (count() > 0 || (search.searchable.value && !search.searching.value)))

  function onInput(next: string): void {
    const previous = text.value
    text.value = next
    if (search.change(previous, next)) open.value = true
  }

  /** Empties the field and closes the list, after a pick. */
  function clear(): void {
    text.value = ''
    search.reset()
    open.value = false
  }

  function onBlur(): void {
    // Late enough for a click on a result to count.
    closing = setTimeout(() => (open.value = false), 150)
  }
  function onFocus(): void {
    if (closing !== null) clearTimeout(closing)
    if (search.searchable.value) open.value = true
  }

  return { text, open, shown, onInput, clear, onBlur, onFocus }
}

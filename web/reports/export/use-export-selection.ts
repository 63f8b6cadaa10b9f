// The export page's selection: reset to every shown entry whenever the shown entries change; ids keep
// the order in which they were added.
import { computed, ref, watch, type Ref } from 'vue'
import type { TimeEntry } from '../../core/time-entry-types'
import { EXPORT_PAGE_SIZE } from './export-pager'

export function useExportSelection(shown: Ref<TimeEntry[]>) {
  const selected = ref<string[]>([])
  const page = ref(1)

  watch(
    shown,
    (entries) => {
      selected.value = entries.map((e) => e.id)
      page.value = 1
    },
    { immediate: true },
  )

  const selectedSet = computed(() => new Set(selected.value))
  const allSelected = computed(() => shown.value.length > 0 && shown.value.every((e) => selectedSet.value.has(e.id)))
  const lastPage = computed(() => Math.max(1, Math.ceil(shown.value.length / EXPORT_PAGE_SIZE)))
  const pageEntries = computed(() => shown.value.slice((page.value - 1) * EXPORT_PAGE_SIZE, page.value * EXPORT_PAGE_SIZE))
  /** The selected entries in the order of the shown list. */
  const selectedEntries = computed(() => shown.value.filter((e) => selectedSet.value.has(e.id)))

  function toggleAll(): void {
    selected.value = allSelected.value ? [] : shown.value.map((e) => e.id)
  }

  function toggle(id: string, on: boolean): void {
    const without = selected.value.filter((x) => x !== id)
    selected.value = on ? [...without, id] : without
  }

  return { selected, selectedSet, allSelected, page, lastPage, pageEntries, selectedEntries, toggleAll, toggle }
}

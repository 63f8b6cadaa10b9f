// A long list is drawn a slice at a time, a task each, so that no single task holds the page for long: the
// calendar's blocks of a week of thousands of entries (laid out all at once, so no block moves as more are
// drawn), the editable rows of a report's page.
import { onBeforeUnmount, readonly, ref, watch, type Ref } from 'vue'
import { nextTask } from '@/core/next-task'

/** Blocks drawn in one task: few enough that the frame that styles, lays out and paints them stays short. */
export const DRAW_SLICE = 50

/**
 * How many of a list's items to draw: a slice at once, one slice more after each task until all are.
 * An emptied list (the grid loading another range) starts over from one slice.
 */
export function useDrawnInSlices(length: () => number, slice = DRAW_SLICE): Readonly<Ref<number>> {
  const count = ref(slice)
  let growing = false
  let unmounted = false

  async function grow() {
    if (growing) return
    growing = true
    while (!unmounted && count.value < length()) {
      await nextTask()
      count.value += slice
    }
    growing = false
  }

  watch(
    length,
    (now) => {
      if (now === 0) count.value = slice
      else void grow()
    },
    { immediate: true },
  )
  onBeforeUnmount(() => (unmounted = true))
  return readonly(count)
}

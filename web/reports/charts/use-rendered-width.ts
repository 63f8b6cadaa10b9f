// The width an element is drawn at, kept up to date while it resizes.
import { onBeforeUnmount, ref, watch, type Ref } from 'vue'

export function useRenderedWidth(element: Ref<HTMLElement | null>): Ref<number> {
  const width = ref(0)
  let observer: ResizeObserver | null = null
  watch(element, (current) => {
    observer?.disconnect()
    if (!current) return
    width.value = current.getBoundingClientRect().width
    observer = new ResizeObserver(([entry]) => (width.value = entry?.contentRect.width ?? 0))
    observer.observe(current)
  })
  onBeforeUnmount(() => observer?.disconnect())
  return width
}

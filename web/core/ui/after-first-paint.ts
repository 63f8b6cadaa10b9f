// What is not part of any first page (dialogs, the widget's manager) is loaded once that page is on
// screen: fetched and compiled earlier, its code would hold up the first frame.
import { onMounted, ref, type Ref } from 'vue'

/** A page with nothing to draw but colour never reports a contentful paint. */
export const firstPaintAtLatestMs = 1000

function firstContentfulPaintReported(): boolean {
  return typeof PerformanceObserver !== 'undefined' && (PerformanceObserver.supportedEntryTypes ?? []).includes('paint')
}

/** Calls `done` once, after the page's first contentful paint (or a frame, where that is not reported). */
function whenFirstPainted(done: () => void): void {
  let settled = false
  const settle = () => {
    if (settled) return
    settled = true
    done()
  }
  setTimeout(settle, firstPaintAtLatestMs)
  if (!firstContentfulPaintReported()) {
    // A task queued from a frame's callback runs once that frame is drawn.
    requestAnimationFrame(() => setTimeout(settle))
    return
  }
  new PerformanceObserver((list, observer) => {
    if (!list.getEntriesByName('first-contentful-paint').length) return
    observer.disconnect()
    settle()
  }).observe({ type: 'paint', buffered: true })
}

/** Turns true once the page has first drawn something. */
export function useAfterFirstPaint(): Ref<boolean> {
  const painted = ref(false)
  onMounted(() => whenFirstPainted(() => (painted.value = true)))
  return painted
}

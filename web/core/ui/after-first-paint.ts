// What is not part of any first page (dialogs, the widget's manager) is loaded once that page is on
// screen: fetched and compiled earlier, its code would hold up the first frame.
import { onMounted, ref, type Ref } from 'vue'

/** A hidden window draws no frames. */
export const firstPaintAtLatestMs = 1000

/** Calls `done` once, after the frame that shows what is rendered now has been drawn. */
function whenDrawn(done: () => void): void {
  let settled = false
  const settle = () => {
    if (settled) return
    settled = true
    done()
  }
  setTimeout(settle, firstPaintAtLatestMs)
  // The next frame's callback runs once the frame before it, the one with this render, is drawn.
  requestAnimationFrame(() => requestAnimationFrame(settle))
}

/** Turns true once the component's first render is on screen. */
export function useAfterFirstPaint(): Ref<boolean> {
  const painted = ref(false)
  onMounted(() => whenDrawn(() => (painted.value = true)))
  return painted
}

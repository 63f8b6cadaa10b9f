// The shortcuts' requests for the bar's description, project menu or tag menu: served as they come while
// the bar is shown, and the one that brought the user here once the bar is ready; never on a later visit.
import { nextTick, watch } from 'vue'
import { useState } from '../../core/state'
import type { FocusTarget, TimerBarView } from './use-timer-bar'

export function useFocusRequests(view: Pick<TimerBarView, 'focusDescription' | 'openProjectMenu' | 'openTagMenu'>) {
  const focusTarget = useState<FocusTarget | null>('timer-focus-target', () => null)
  let ready = false

  async function serve(): Promise<void> {
    const target = focusTarget.value
    if (!target) return
    focusTarget.value = null
    await nextTick()
    if (target === 'description') view.focusDescription()
    else if (target === 'project') view.openProjectMenu()
    else if (target === 'tags') view.openTagMenu()
  }
  watch(focusTarget, (target) => {
    if (target && ready) void serve()
  })

  /** The bar is ready: the request waiting for it is served. */
  async function barReady(): Promise<void> {
    ready = true
    await serve()
  }

  return { barReady }
}

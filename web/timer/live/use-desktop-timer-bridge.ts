// In the shell: tells it whether this window's timer runs (for the status-bar image), hands it the
// token for its own sync, and re-reads the timer when the shell saw a change elsewhere.
import { onBeforeUnmount, onMounted, watch } from 'vue'
import { getToken, pushSyncConfig } from '../../core/api'
import { invoke, isDesktopShell, listen, type Unlisten } from '../../core/shell'
import { useTimer } from '../use-timer'

export function useDesktopTimerBridge(): void {
  if (!isDesktopShell()) return
  const { isRunning, fetchCurrentNoticed } = useTimer()

  watch(
    isRunning,
    (active) => {
      invoke('set_timer_active', { active }).catch(() => {
        // The status-bar image stays as it was; nothing for the page to do.
      })
    },
    { immediate: true },
  )

  let unlisten: Unlisten | null = null
  let removed = false
  onMounted(async () => {
    await pushSyncConfig(await getToken())
    const stop = await listen('timer:remote-change', () => void fetchCurrentNoticed())
    if (removed) stop()
    else unlisten = stop
  })
  onBeforeUnmount(() => {
    removed = true
    unlisten?.()
  })
}

// Starts the window's timer stream client with the application and follows the signed-in user.
import { watch, type Plugin } from 'vue'
import { getToken } from '../../core/api'
import { useAuth } from '../../core/auth'
import { runtimeConfig } from '../../core/config'
import { TIME_ENTRY_STREAM_PATH } from '../../core/requests/time-entries'
import { isDesktopShell } from '../../core/shell'
import { useEntriesRevision } from '../use-entries-revision'
import { useTimer } from '../use-timer'
import { openBearerStream, openEventSource } from './stream-connection'
import { createTimerStreamClient } from './timer-stream-client'

function startTimerLiveSync(): void {
  const { user } = useAuth()
  const { fetchCurrentNoticed } = useTimer()
  const { requestRefresh } = useEntriesRevision()
  const url = `${runtimeConfig().apiBase}${TIME_ENTRY_STREAM_PATH}`

  const client = createTimerStreamClient({
    isSignedIn: () => user.value !== null,
    readToken: isDesktopShell() ? getToken : undefined,
    open: (token, handlers) => (token ? openBearerStream(url, token, handlers) : openEventSource(url, handlers)),
    reRead: () => void fetchCurrentNoticed(),
    requestRefresh,
  })

  watch(
    () => user.value !== null,
    (signedIn) => (signedIn ? client.signedIn() : client.stopEverything()),
    { immediate: true },
  )
  window.addEventListener('focus', client.windowWoke)
  window.addEventListener('online', client.windowWoke)
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) client.windowWoke()
  })
}

export const timerLiveSync: Plugin = {
  install() {
    startTimerLiveSync()
  },
}

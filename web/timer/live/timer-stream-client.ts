// Keeps the window's timer event stream open while a user is signed in: re-reads the running timer on
// every sign of the stream, backs off after a cut, reopens a silent stream and polls while it is down.
import type { StreamConnection, StreamHandlers } from './stream-connection'

const SILENCE_LIMIT_MS = 60_000
const WATCHDOG_MS = 15_000
const FALLBACK_POLL_MS = 15_000
const FIRST_DELAY_MS = 1_000
const LONGEST_DELAY_MS = 30_000
const REFRESHING_TYPES = ['stopped', 'discarded', 'synced']

/** The wait before reconnect attempt `attempt` (0-based): doubling up to 30 s, cut to a random 50–100 %. */
export function reconnectDelay(attempt: number, random: number): number {
  return Math.min(FIRST_DELAY_MS * 2 ** attempt, LONGEST_DELAY_MS) * (0.5 + random / 2)
}

/** Whether a stream message should make entry lists reload: unknown shapes do, to be safe. */
export function refreshesEntries(data: string): boolean {
  try {
    const type = (JSON.parse(data) as { type?: unknown } | null)?.type
    return typeof type !== 'string' || REFRESHING_TYPES.includes(type)
  } catch {
    return true
  }
}

export interface StreamClientDeps {
  isSignedIn(): boolean
  /** In the shell the token to open the stream with; null when none is stored. Undefined in a browser. */
  readToken?: () => Promise<string | null>
  open(token: string | null, handlers: StreamHandlers): StreamConnection
  reRead(): void
  requestRefresh(): void
  random?: () => number
}

export function createTimerStreamClient(deps: StreamClientDeps) {
  const random = deps.random ?? Math.random
  let stream: StreamConnection | null = null
  let connecting = false
  let attempt = 0
  let lastLife = 0
  let reconnectTimer: ReturnType<typeof setTimeout> | null = null
  let watchdog: ReturnType<typeof setInterval> | null = null
  let poll: ReturnType<typeof setInterval> | null = null

  function reRead(): void {
    if (deps.isSignedIn()) deps.reRead()
  }

  function signOfLife(): void {
    lastLife = Date.now()
    attempt = 0
    stopPoll()
  }

  function startPoll(): void {
    if (poll !== null || !deps.isSignedIn()) return
    poll = setInterval(reRead, FALLBACK_POLL_MS)
  }

  function stopPoll(): void {
    if (poll !== null) clearInterval(poll)
    poll = null
  }

  function closeStream(): void {
    stream?.close()
    stream = null
  }

  const handlers: StreamHandlers = {
    onOpen() {
      signOfLife()
      reRead()
    },
    onMessage(data) {
      signOfLife()
      reRead()
      if (refreshesEntries(data)) deps.requestRefresh()
    },
    onPing: signOfLife,
    onError(closed) {
      if (closed) scheduleReconnect()
      else startPoll()
    },
  }

  async function connect(): Promise<void> {
    if (stream || connecting || !deps.isSignedIn()) return
    connecting = true
    try {
      let token: string | null = null
      if (deps.readToken) {
        token = await deps.readToken()
        if (!token) {
          startPoll()
          return
        }
      }
      // Signed out or connected by someone else while the token was read.
      if (stream || !deps.isSignedIn()) return
      lastLife = Date.now()
      stream = deps.open(token, handlers)
    } finally {
      connecting = false
    }
  }

  function scheduleReconnect(): void {
    if (reconnectTimer !== null || !deps.isSignedIn()) return
    startPoll()
    const delay = reconnectDelay(attempt, random())
    attempt += 1
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null
      closeStream()
      void connect()
    }, delay)
  }

  function cancelReconnect(): void {
    if (reconnectTimer !== null) clearTimeout(reconnectTimer)
    reconnectTimer = null
  }

  function reconnectNow(): void {
    cancelReconnect()
    closeStream()
    attempt = 0
    void connect()
  }

  function watch(): void {
    if (!deps.isSignedIn()) return
    if (!stream) {
      if (reconnectTimer === null) void connect()
    } else if (!stream.isClosed() && Date.now() - lastLife > SILENCE_LIMIT_MS) {
      reconnectNow()
    }
  }

  /** A user signed in (or was there at start). */
  function signedIn(): void {
    void connect()
    if (watchdog === null) watchdog = setInterval(watch, WATCHDOG_MS)
  }

  function stopEverything(): void {
    closeStream()
    stopPoll()
    cancelReconnect()
    if (watchdog !== null) clearInterval(watchdog)
    watchdog = null
    attempt = 0
  }

  /** Focus, coming online or becoming visible: catch up now rather than at the next beat. */
  function windowWoke(): void {
    if (!deps.isSignedIn()) return
    reRead()
    if (!stream || stream.isClosed()) reconnectNow()
  }

  return { signedIn, stopEverything, windowWoke }
}


// The two ways to hold the timer event stream open: the browser's EventSource with cookies, and, in
// the shell, fetch with the token in the "Authorization" header (never in the URL, which ends up in logs).
import { createParser } from 'eventsource-parser'

export interface StreamHandlers {
  onOpen(): void
  /** An unnamed message's data. */
  onMessage(data: string): void
  onPing(): void
  /** `closed`: the connection is gone for good; otherwise it is retrying by itself. */
  onError(closed: boolean): void
}

export interface StreamConnection {
  isClosed(): boolean
  /** Detaches the handlers and ends the connection. */
  close(): void
}

export function openEventSource(url: string, handlers: StreamHandlers): StreamConnection {
  const source = new EventSource(url, { withCredentials: true })
  const onPing = () => handlers.onPing()
  source.onopen = () => handlers.onOpen()
  source.onmessage = (event) => handlers.onMessage(String(event.data))
  source.addEventListener('ping', onPing)
  source.onerror = () => handlers.onError(source.readyState === EventSource.CLOSED)
  return {
    isClosed: () => source.readyState === EventSource.CLOSED,
    close() {
      source.onopen = null
      source.onmessage = null
      source.onerror = null
      source.removeEventListener('ping', onPing)
      source.close()
    },
  }
}

export function openBearerStream(url: string, token: string, handlers: StreamHandlers): StreamConnection {
  const controller = new AbortController()
  let closed = false
  let detached = false

  const parser = createParser({
    onEvent(event) {
      if (detached) return
      if (event.event === 'ping') handlers.onPing()
      else if (!event.event || event.event === 'message') handlers.onMessage(event.data)
    },
  })

  async function run(): Promise<void> {
    const response = await fetch(url, {
      headers: { Authorization: `Bearer ${token}`, Accept: 'text/event-stream' },
      // Never carried to wherever a redirect points (see apiFetch).
      redirect: 'error',
      cache: 'no-store',
      signal: controller.signal,
    })
    if (!response.ok || !response.body) throw new Error(`stream answered ${response.status}`)
    if (detached) return
    handlers.onOpen()
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader()
    for (;;) {
      const { value, done } = await reader.read()
      if (done) return
      parser.feed(value)
    }
  }

  // Unlike EventSource this never retries by itself: every end is final.
  run().then(
    () => finish(),
    () => finish(),
  )

  function finish(): void {
    closed = true
    if (!detached) handlers.onError(true)
  }

  return {
    isClosed: () => closed,
    close() {
      detached = true
      closed = true
      controller.abort()
    },
  }
}

// The timer event stream: one `data: {"type":…}` frame per change of the user's entries, `event: ping` keep-alives.
import type { ServerResponse } from 'node:http'
import { HANDLED, type Router } from '../http.js'
import { authenticate } from '../session.js'
import type { EntryChange, Store } from '../store.js'

interface OpenStream {
  token: string
  userId: string
  res: ServerResponse
  ping: NodeJS.Timeout
}

export class StreamHub {
  private open = new Set<OpenStream>()

  constructor(
    private readonly store: Store,
    private pingMs: number,
  ) {
    store.changes.on('change', (userId: string, type: EntryChange, entryId: string | null) => {
      const frame = `data: ${JSON.stringify({ type, entryId })}\n\n`
      for (const stream of this.open) if (stream.userId === userId) stream.res.write(frame)
    })
    store.revocations.on('revoke', (token: string) => this.cut((s) => s.token === token))
  }

  get size(): number {
    return this.open.size
  }

  attach(res: ServerResponse, token: string, userId: string): void {
    // The client may have gone while the request waited (an injected delay): its 'close' has passed already.
    if (res.destroyed) return
    res.statusCode = 200
    res.setHeader('Content-Type', 'text/event-stream; charset=utf-8')
    res.setHeader('Cache-Control', 'no-cache, no-transform')
    res.setHeader('Connection', 'keep-alive')
    res.setHeader('X-Accel-Buffering', 'no')
    res.flushHeaders()
    res.socket?.setNoDelay(true)
    res.socket?.setTimeout(0)
    const stream: OpenStream = { token, userId, res, ping: this.startPing(res) }
    this.open.add(stream)
    res.on('close', () => {
      clearInterval(stream.ping)
      this.open.delete(stream)
    })
  }

  private startPing(res: ServerResponse): NodeJS.Timeout {
    return setInterval(() => {
      res.write(`event: ping\ndata: ${JSON.stringify({ at: this.store.nowIso() })}\n\n`)
    }, this.pingMs)
  }

  /** Changes the keep-alive interval, also of the streams already open. */
  setPingMs(ms: number): void {
    this.pingMs = ms
    for (const stream of this.open) {
      clearInterval(stream.ping)
      stream.ping = this.startPing(stream.res)
    }
  }

  /** Ends the matching streams (all without a filter); `abrupt` drops the connection without ending the body. */
  cut(filter: (s: { token: string; userId: string }) => boolean = () => true, abrupt = false): number {
    let count = 0
    for (const stream of [...this.open]) {
      if (!filter(stream)) continue
      clearInterval(stream.ping)
      this.open.delete(stream)
      if (abrupt) stream.res.destroy()
      else stream.res.end()
      count++
    }
    return count
  }
}

export function streamRoutes(router: Router, store: Store, hub: StreamHub): void {
  // Signed in by the bearer header (the shell), the cookie (a browser) or `?token=`; no workspace header needed.
  router.get('/api/time-entries/stream', (ctx) => {
    const { user, token } = authenticate(store, ctx, { allowQueryToken: true })
    hub.attach(ctx.res, token, user.id)
    return HANDLED
  })
}

// CORS: only the shell's origin and the configured browser origins, never a reflected wildcard.
import type { IncomingMessage, ServerResponse } from 'node:http'

export const SHELL_ORIGIN = 'larkwheel://localhost'
const ALLOWED_HEADERS = 'Authorization, Content-Type, Accept, X-Workspace-Id, X-Time-Zone'
const ALLOWED_METHODS = 'GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS'

export type OriginVerdict = 'none' | 'same' | 'allowed' | 'denied'

export class CorsPolicy {
  private readonly allowed: Set<string>

  constructor(origins: readonly string[]) {
    this.allowed = new Set([SHELL_ORIGIN, ...origins.map((o) => o.replace(/\/+$/, ''))])
  }

  /** How a request's Origin stands: absent, the service's own, allowed, or refused. */
  judge(req: IncomingMessage): OriginVerdict {
    const origin = req.headers.origin
    if (origin === undefined) return 'none'
    if (this.allowed.has(origin)) return 'allowed'
    const host = req.headers.host
    if (host && (origin === `http://${host}`)) return 'same'
    return 'denied'
  }

  /** Adds the CORS answer headers for an allowed cross-origin request. */
  apply(req: IncomingMessage, res: ServerResponse, verdict: OriginVerdict): void {
    res.setHeader('Vary', 'Origin')
    if (verdict !== 'allowed') return
    res.setHeader('Access-Control-Allow-Origin', req.headers.origin!)
    res.setHeader('Access-Control-Allow-Credentials', 'true')
  }

  /** Answers a preflight: 204 with the allowed methods and headers, or 403 for a refused origin. */
  preflight(req: IncomingMessage, res: ServerResponse, verdict: OriginVerdict): void {
    this.apply(req, res, verdict)
    if (verdict === 'denied') {
      res.statusCode = 403
      res.setHeader('Content-Type', 'application/json; charset=utf-8')
      res.end(JSON.stringify({ statusCode: 403, statusMessage: 'Origin not allowed', message: 'Origin not allowed' }))
      return
    }
    res.statusCode = 204
    res.setHeader('Access-Control-Allow-Methods', ALLOWED_METHODS)
    res.setHeader('Access-Control-Allow-Headers', ALLOWED_HEADERS)
    res.setHeader('Access-Control-Max-Age', '600')
    res.end()
  }
}

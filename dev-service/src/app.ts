// The service: one node:http server that answers /api/, the test controls under /__test/ and the static web app.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http'
import type { AddressInfo } from 'node:net'
import { CorsPolicy } from './cors.js'
import { HANDLED, HttpError, makeCtx, Reply, Router, sendError, sendJson } from './http.js'
import { Outbox } from './mail.js'
import { defaultPdfRenderOptions, type PdfRenderOptions } from './pdf-render.js'
import { PdfTokens } from './pdf-tokens.js'
import { adminRoutes } from './routes/admin.js'
import { authRoutes } from './routes/auth.js'
import { calendarReportRoutes } from './routes/calendarReport.js'
import { clientRoutes } from './routes/clients.js'
import { goalRoutes } from './routes/goals.js'
import { importRoutes } from './routes/import.js'
import { integrationRoutes } from './routes/integrations.js'
import { invitationRoutes } from './routes/invitations.js'
import { projectRoutes } from './routes/projects.js'
import { reportRoutes, reportTestRoutes } from './routes/reports.js'
import { scheduledRoutes } from './routes/scheduled.js'
import { StreamHub, streamRoutes } from './routes/stream.js'
import { summaryRoutes } from './routes/summary.js'
import { tagRoutes } from './routes/tags.js'
import { Faults, testRoutes } from './routes/testControls.js'
import { timeEntryRoutes } from './routes/timeEntries.js'
import { updateRoutes } from './routes/updates.js'
import { workspaceRoutes } from './routes/workspaces.js'
import { staticSite } from './static.js'
import { Store } from './store.js'
import { PushSwitch } from './tracker.js'

export interface ServiceOptions {
  port: number
  host: string
  testMode: boolean
  demo: boolean
  staticDir?: string
  allowOrigins: string[]
  pingMs: number
  log: boolean
}

export const DEFAULT_PING_MS = 25_000

export const defaultOptions: ServiceOptions = {
  port: 0,
  host: '127.0.0.1',
  testMode: false,
  demo: false,
  allowOrigins: [],
  pingMs: DEFAULT_PING_MS,
  log: false,
}

/** What the routers share. */
export interface App {
  store: Store
  hub: StreamHub
  pushes: PushSwitch
  faults: Faults
  options: ServiceOptions
  pdfTokens: PdfTokens
  pdfRender: PdfRenderOptions
  outbox: Outbox
}

export interface Service extends App {
  server: Server
  /** Starts listening; answers the base URL, e.g. http://127.0.0.1:41234. */
  listen(): Promise<string>
  close(): Promise<void>
}

/** The URL as it may be written to a log: the value of every `token` parameter removed. */
export function redactUrl(url: string): string {
  return url.replace(/([?&]token=)[^&#]*/gi, '$1[redacted]')
}

export function createService(partial: Partial<ServiceOptions> = {}): Service {
  const options: ServiceOptions = { ...defaultOptions, ...partial }
  const store = new Store()
  const app: App = {
    store,
    hub: new StreamHub(store, options.pingMs),
    pushes: new PushSwitch(),
    faults: new Faults(),
    options,
    pdfTokens: new PdfTokens(() => store.now().getTime()),
    pdfRender: { ...defaultPdfRenderOptions },
    outbox: new Outbox(options.testMode ? null : (line) => process.stderr.write(line)),
  }

  const api = new Router()
  authRoutes(api, app)
  workspaceRoutes(api, app)
  invitationRoutes(api, app)
  projectRoutes(api, app)
  clientRoutes(api, app)
  tagRoutes(api, app)
  streamRoutes(api, store, app.hub)
  importRoutes(api, app)
  timeEntryRoutes(api, app)
  integrationRoutes(api, app)
  goalRoutes(api, app)
  scheduledRoutes(api, app)
  calendarReportRoutes(api, app)
  summaryRoutes(api, app)
  adminRoutes(api, app)
  reportRoutes(api, app)

  const controls = new Router()
  testRoutes(controls, app)
  reportTestRoutes(controls, app)
  updateRoutes(api, controls)

  const cors = new CorsPolicy(options.allowOrigins)
  const serveStatic = options.staticDir ? staticSite(options.staticDir) : undefined

  /** `loseAnswer`: the request is carried out, then its connection is cut instead of answered. */
  async function dispatch(router: Router, req: IncomingMessage, res: ServerResponse, url: URL, loseAnswer = false): Promise<void> {
    const ctx = makeCtx(req, res, url)
    const found = router.match(ctx.method, ctx.path)
    if (!found) throw new HttpError(404, `No route for ${ctx.method} ${ctx.path}`)
    ctx.params = found.params
    const result = await found.handler(ctx)
    if (loseAnswer) return void res.destroy()
    if (result === HANDLED) return
    if (result instanceof Reply) sendJson(res, result.status, result.body)
    else sendJson(res, 200, result === undefined ? null : result)
  }

  async function handle(req: IncomingMessage, res: ServerResponse): Promise<void> {
    // Prefixed, not resolved against a base: a request path of "//host/…" must not name another host.
    const url = new URL(`http://127.0.0.1${req.url ?? '/'}`)
    const path = url.pathname
    if (options.log) {
      const started = Date.now()
      res.on('finish', () => process.stderr.write(`${req.method} ${redactUrl(req.url ?? '')} ${res.statusCode} ${Date.now() - started}ms\n`))
    }
    const isApi = path === '/api' || path.startsWith('/api/')
    const isControl = path === '/__test' || path.startsWith('/__test/')
    if (isControl && !options.testMode) return sendError(res, 404, 'Not found')
    if (isApi || isControl) {
      const verdict = cors.judge(req)
      if (req.method === 'OPTIONS') return cors.preflight(req, res, verdict)
      cors.apply(req, res, verdict)
      if (verdict === 'denied') return sendError(res, 403, 'Origin not allowed')
      if (isControl) return dispatch(controls, req, res, url)
      const fault = options.testMode ? app.faults.take(req.method ?? 'GET', path) : undefined
      if (fault?.delayMs) await new Promise((resolve) => setTimeout(resolve, fault.delayMs))
      if (fault?.status) return sendError(res, fault.status, fault.message ?? 'Injected failure')
      return dispatch(api, req, res, url, fault?.loseAnswer)
    }
    if (serveStatic) return serveStatic(req, res, path)
    return sendError(res, 404, 'Not found')
  }

  const server = createServer((req, res) => {
    handle(req, res).catch((err: unknown) => {
      if (err instanceof HttpError) return sendError(res, err.status, err.message)
      process.stderr.write(`internal error on ${req.method} ${redactUrl(req.url ?? '')}: ${err instanceof Error ? err.stack : String(err)}\n`)
      sendError(res, 500, 'Internal error')
    })
  })
  // Long-lived streams must not be cut by the default request time-outs.
  server.requestTimeout = 0
  server.headersTimeout = 60_000
  // An idle connection is closed by its client, never here: a client sends its next request on a connection
  // it still holds, and one the service closed meanwhile (after 5 s by default, sooner than a busy client
  // notices) would fail that request with "other side closed". Without a time-out the service announces
  // none, and each client keeps an idle connection no longer than its own limit.
  server.keepAliveTimeout = 0

  return {
    ...app,
    server,
    listen: () =>
      new Promise<string>((resolve, reject) => {
        server.once('error', reject)
        server.listen(options.port, options.host, () => {
          server.off('error', reject)
          const { port } = server.address() as AddressInfo
          const base = `http://${options.host.includes(':') ? `[${options.host}]` : options.host}:${port}`
          if (serveStatic) app.outbox.setBase(base)
          resolve(base)
        })
      }),
    close: () =>
      new Promise<void>((resolve) => {
        app.hub.cut(undefined, true)
        server.close(() => resolve())
        server.closeAllConnections()
      }),
  }
}

// A stand-in for a misbehaving service: a relay in front of the dev service that answers chosen
// requests itself, and passes the rest through.
import { createServer, request, type IncomingMessage, type Server, type ServerResponse } from 'node:http'
import type { AddressInfo } from 'node:net'

/** Answers a request itself and says so, or leaves it to the service. */
export type RelayRule = (req: IncomingMessage, res: ServerResponse) => boolean

export interface Relay {
  origin: string
  /** Paths of the requests the relay has seen, in order, with their method. */
  seen: string[]
  rule: RelayRule
  /** Passes a request on to the service and its answer back. */
  forward(req: IncomingMessage, res: ServerResponse): void
  close(): Promise<void>
}

export async function startRelay(serviceOrigin: string, rule: RelayRule = () => false): Promise<Relay> {
  const target = new URL(serviceOrigin)
  const forward = (req: IncomingMessage, res: ServerResponse) => {
    const upstream = request(
      { host: target.hostname, port: target.port, method: req.method, path: req.url, headers: { ...req.headers, host: target.host } },
      (answer) => {
        res.writeHead(answer.statusCode ?? 502, answer.headers)
        answer.pipe(res)
      },
    )
    upstream.on('error', () => res.destroy())
    req.pipe(upstream)
  }
  const relay: Relay = { origin: '', seen: [], rule, forward, close: () => closeServer(server) }
  const server = createServer((req, res) => {
    relay.seen.push(`${req.method} ${req.url}`)
    if (!relay.rule(req, res)) forward(req, res)
  })
  relay.origin = await listen(server)
  return relay
}

/** Another origin that answers anything, CORS preflights included, as a stranger's server would, and keeps each request's credential. */
export async function startStranger(): Promise<{ origin: string; requests: { method: string; path: string; authorization?: string }[]; close(): Promise<void> }> {
  const requests: { method: string; path: string; authorization?: string }[] = []
  const server = createServer((req, res) => {
    requests.push({ method: req.method!, path: req.url!, authorization: req.headers.authorization })
    res.writeHead(req.method === 'OPTIONS' ? 204 : 200, {
      'access-control-allow-origin': req.headers.origin ?? '*',
      'access-control-allow-headers': req.headers['access-control-request-headers'] ?? '*',
      'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE',
      'content-type': 'application/json',
    })
    res.end(req.method === 'OPTIONS' ? undefined : '[]')
  })
  const origin = (await listen(server)).replace('127.0.0.1', 'localhost')
  return { origin, requests, close: () => closeServer(server) }
}

function listen(server: Server): Promise<string> {
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(`http://127.0.0.1:${(server.address() as AddressInfo).port}`)))
}

function closeServer(server: Server): Promise<void> {
  server.closeAllConnections()
  return new Promise((ok) => server.close(() => ok()))
}

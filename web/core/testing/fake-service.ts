// A scripted service behind the real apiFetch: answers by "METHOD /path" and records each request.
import { vi } from 'vitest'
import { recordRequest, type RecordedRequest, type ScriptedAnswer } from './fake-fetch'

export type Handler = (request: RecordedRequest & { path: string; json: unknown }) => ScriptedAnswer | Promise<ScriptedAnswer>

export interface FakeService {
  requests: Array<RecordedRequest & { path: string }>
  /** "METHOD /path" of every request, in order. */
  calls(): string[]
}

/** `fallback` answers what no route names (a service that keeps records, say). */
export function fakeService(routes: Record<string, Handler | ScriptedAnswer>, fallback?: Handler): FakeService {
  const requests: FakeService['requests'] = []
  const fetch = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = new URL(String(input))
    const request = { ...recordRequest(input, init), path: url.pathname + url.search }
    requests.push(request)
    const route = routes[`${request.method} ${url.pathname}`] ?? routes[`${request.method} ${request.path}`] ?? fallback
    const json = request.body ? JSON.parse(request.body) : undefined
    const answer = typeof route === 'function' ? await route({ ...request, json }) : (route ?? { status: 404, body: { statusMessage: 'no route' } })
    if (answer === 'network') throw new TypeError('Failed to fetch')
    const noBody = answer.status === 204
    return new Response(noBody ? null : JSON.stringify(answer.body ?? null), {
      status: answer.status,
      headers: noBody ? {} : { 'content-type': 'application/json' },
    })
  })
  vi.stubGlobal('fetch', fetch)
  return { requests, calls: () => requests.map((r) => `${r.method} ${r.path}`) }
}

/** A promise with its resolve and reject functions, for answers that arrive (or fail) when the test says. */
export function deferred<T>() {
  let resolve!: (value: T) => void
  let reject!: (reason: unknown) => void
  const promise = new Promise<T>((yes, no) => ((resolve = yes), (reject = no)))
  return { promise, resolve, reject }
}

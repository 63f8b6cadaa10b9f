// A stand-in for the network under ofetch: records each request and answers from a script.
import { vi } from 'vitest'

export interface RecordedRequest {
  url: string
  method: string
  headers: Headers
  body: string | null
  credentials: RequestCredentials | undefined
  cache: RequestCache | undefined
  keepalive: boolean | undefined
}

/** An answer: a status with an optional JSON body, or "network" for no answer at all. */
export type ScriptedAnswer = { status: number; body?: unknown; contentType?: string } | 'network'

/** What a test sees of one call to fetch. */
export function recordRequest(input: RequestInfo | URL, init: RequestInit): RecordedRequest {
  return {
    url: String(input),
    method: init.method ?? 'GET',
    headers: new Headers(init.headers),
    body: typeof init.body === 'string' ? init.body : null,
    credentials: init.credentials,
    cache: init.cache,
    keepalive: init.keepalive,
  }
}

export function stubFetch(answer: (request: RecordedRequest) => ScriptedAnswer) {
  const requests: RecordedRequest[] = []
  const fetch = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const request = recordRequest(input, init)
    requests.push(request)
    const scripted = answer(request)
    if (scripted === 'network') throw new TypeError('Failed to fetch')
    const noBody = [204, 205, 304].includes(scripted.status)
    return new Response(noBody ? null : JSON.stringify(scripted.body ?? {}), {
      status: scripted.status,
      statusText: reason(scripted.status),
      headers: noBody ? {} : { 'content-type': scripted.contentType ?? 'application/json' },
    })
  })
  vi.stubGlobal('fetch', fetch)
  return requests
}

function reason(status: number): string {
  const phrases: Record<number, string> = {
    200: 'OK', 201: 'Created', 204: 'No Content', 400: 'Bad Request', 401: 'Unauthorized', 403: 'Forbidden',
    404: 'Not Found', 408: 'Request Timeout', 409: 'Conflict', 425: 'Too Early', 429: 'Too Many Requests',
    500: 'Internal Server Error', 502: 'Bad Gateway', 503: 'Service Unavailable', 504: 'Gateway Timeout',
  }
  return phrases[status] ?? ''
}

// A scripted stand-in for apiFetch: each request is recorded and answered by the first matching route.
import { vi } from 'vitest'
import { ApiError, type ApiFetchOptions } from '../api'

export interface FakeRequest {
  path: string
  method: string
  body: unknown
  query: ApiFetchOptions['query']
}

type Route = (request: FakeRequest) => unknown

/** A failure as apiFetch gives it, with the status in every field callers read. */
export function apiError(status: number, statusMessage = 'failed'): ApiError {
  const error = new ApiError(`request failed: ${status}`)
  return Object.assign(error, { status, statusCode: status, data: { statusMessage } })
}

/** A promise the test settles itself: for answers that arrive late or never. */
export function deferred<T>() {
  let resolve!: (value: T) => void
  let reject!: (reason: unknown) => void
  const promise = new Promise<T>((res, rej) => {
    resolve = res
    reject = rej
  })
  return { promise, resolve, reject }
}

export function createFakeApi() {
  const requests: FakeRequest[] = []
  const routes: Array<{ method: string; path: string | RegExp; answer: Route }> = []

  const apiFetch = vi.fn(async (path: string, options: ApiFetchOptions = {}) => {
    const request: FakeRequest = { path, method: options.method ?? 'GET', body: options.body, query: options.query }
    requests.push(request)
    const route = routes.find(
      (r) => r.method === request.method && (typeof r.path === 'string' ? r.path === path : r.path.test(path)),
    )
    if (!route) throw apiError(404, `no route for ${request.method} ${path}`)
    return route.answer(request)
  })

  return {
    apiFetch,
    requests,
    /** Answers a request; a returned Error is thrown, a returned promise awaited. Later routes win. */
    on(method: string, path: string | RegExp, answer: Route) {
      routes.unshift({
        method,
        path,
        answer: async (request) => {
          const value = await answer(request)
          if (value instanceof Error) throw value
          return value
        },
      })
    },
    sent(method: string, path: string | RegExp) {
      return requests.filter((r) => r.method === method && (typeof path === 'string' ? r.path === path : path.test(r.path)))
    },
  }
}

export type FakeApi = ReturnType<typeof createFakeApi>

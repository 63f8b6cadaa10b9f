// The overview's pages are read in a worker, each answer taken for its own page and a failure as the
// page's own requests fail; where no worker starts, or it fails, they are read on the page.
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { errorMessage, type PlainFetchOptions } from '../../core/api'
import { fakeService } from '../../core/testing/fake-service'
import type { FigurePageAnswer, FigurePageRequest } from './figure-page'

const options: PlainFetchOptions = { method: 'GET', headers: {}, baseURL: 'https://api.test', redirect: 'follow', cache: 'no-store', query: { limit: '2' } }
const pageOf = (ids: string[]) => ({ total: ids.length, entries: ids.map((id) => ({ id, duration: 60, billable: true })) })

/** A worker the test drives: it answers or fails when told. */
class FakeWorker {
  static last: FakeWorker
  requests: FigurePageRequest[] = []
  private listeners: Record<string, (event: { data?: FigurePageAnswer }) => void> = {}
  constructor() {
    FakeWorker.last = this
  }
  addEventListener(type: string, listener: (event: { data?: FigurePageAnswer }) => void) {
    this.listeners[type] = listener
  }
  postMessage(request: FigurePageRequest) {
    this.requests.push(request)
  }
  terminate() {}
  answer(index: number, answer: Omit<FigurePageAnswer, 'id'>) {
    this.listeners.message!({ data: { id: this.requests[index]!.id, ...answer } as FigurePageAnswer })
  }
  fail() {
    this.listeners.error!({})
  }
}

async function freshModule() {
  vi.resetModules()
  return (await import('./figure-pages')).sendForFigurePage
}

// The service as the page reaches it: its answers carry more fields than the figures keep.
beforeEach(() => {
  fakeService({ 'GET /api/time-entries': { status: 200, body: { total: 1, entries: [{ id: 'here', duration: 60, billable: true, description: 'x' }] } } })
  vi.stubGlobal('Worker', FakeWorker)
})
afterEach(() => vi.unstubAllGlobals())

it('takes each answer of the worker for its own page, and a failure as an ApiError with the service\'s message', async () => {
  const send = await freshModule()
  const [first, second, third] = [send('/api/time-entries', options), send('/api/time-entries', options), send('/api/time-entries', options)]
  const worker = FakeWorker.last
  worker.answer(1, { page: pageOf(['second']) })
  worker.answer(0, { page: pageOf(['first']) })
  worker.answer(2, { failure: { message: 'refused', status: 503, data: { statusMessage: 'Entries are being moved' } } })
  expect([await first, await second]).toEqual([pageOf(['first']), pageOf(['second'])])
  const failure = await third.catch((error: unknown) => error)
  expect(errorMessage(failure)).toBe('Entries are being moved')
})

it.each<{ name: string; worker: unknown; fail: () => void }>([
  { name: 'a worker that fails', worker: FakeWorker, fail: () => FakeWorker.last.fail() },
  { name: 'no worker at all', worker: undefined, fail: () => {} },
])('with $name, reads the pages on the page, cut down to the figures', async ({ worker, fail }) => {
  vi.stubGlobal('Worker', worker)
  const send = await freshModule()
  const waiting = send('/api/time-entries', options)
  fail()
  expect([await waiting, await send('/api/time-entries', options)]).toEqual([pageOf(['here']), pageOf(['here'])])
})

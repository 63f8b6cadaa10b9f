// @vitest-environment node
// The overview's pages go to a worker once it says it runs, each answer to its own page; without a worker
// that runs, they are parsed here.
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import type { FigurePageAnswer, FigurePageRequest } from './figure-page.worker'

const bytesOf = (ids: string[]) => new TextEncoder().encode(JSON.stringify({ total: ids.length, entries: ids.map((id) => ({ id, duration: 60, billable: true, description: 'x' })) })).buffer
const pageOf = (ids: string[]) => ({ total: ids.length, entries: ids.map((id) => ({ id, duration: 60, billable: true })) })

/** A worker the test drives: it says it runs, answers or fails when told. */
class FakeWorker {
  static last: FakeWorker
  onmessage: ((event: { data: FigurePageAnswer }) => void) | null = null
  onerror: (() => void) | null = null
  requests: Array<{ request: FigurePageRequest; transfer: unknown[] }> = []
  constructor() {
    FakeWorker.last = this
  }
  postMessage(request: FigurePageRequest, transfer: unknown[]) {
    this.requests.push({ request, transfer })
  }
  terminate() {}
  ready() {
    this.onmessage!({ data: { ready: true } })
  }
  answer(index: number, ids: string[]) {
    this.onmessage!({ data: { id: this.requests[index]!.request.id, page: pageOf(ids) } })
  }
}

async function freshModule() {
  vi.resetModules()
  return (await import('./figure-pages')).readFigurePage
}

beforeEach(() => vi.stubGlobal('Worker', FakeWorker))
afterEach(() => vi.unstubAllGlobals())

it('hands each page to the worker once it runs, and takes each answer for its own page', async () => {
  const readFigurePage = await freshModule()
  const first = readFigurePage(bytesOf(['a']))
  const worker = FakeWorker.last
  expect(worker.requests).toHaveLength(0)
  worker.ready()
  const second = readFigurePage(bytesOf(['b']))
  expect(worker.requests.map(({ request, transfer }) => transfer[0] === request.bytes)).toEqual([true, true])
  // Answered the other way round, each with another page than the bytes held.
  worker.answer(1, ['second'])
  worker.answer(0, ['first'])
  expect([await first, await second]).toEqual([pageOf(['first']), pageOf(['second'])])
})

it.each<{ name: string; worker: unknown; fail: () => void }>([
  { name: 'a worker whose script does not run', worker: FakeWorker, fail: () => FakeWorker.last.onerror!() },
  { name: 'no worker at all', worker: undefined, fail: () => {} },
])('with $name, parses the pages here', async ({ worker, fail }) => {
  vi.stubGlobal('Worker', worker)
  const readFigurePage = await freshModule()
  const waiting = readFigurePage(bytesOf(['a', 'b']))
  fail()
  expect([await waiting, await readFigurePage(bytesOf(['c']))]).toEqual([pageOf(['a', 'b']), pageOf(['c'])])
})

it('fails the pages a stopped worker held, and parses later ones here', async () => {
  const readFigurePage = await freshModule()
  const held = readFigurePage(bytesOf(['a']))
  FakeWorker.last.ready()
  FakeWorker.last.onerror!()
  await expect(held).rejects.toThrow('stopped')
  expect(await readFigurePage(bytesOf(['b']))).toEqual(pageOf(['b']))
})

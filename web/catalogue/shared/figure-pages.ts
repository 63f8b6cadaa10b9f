// The overview's entry pages parsed in a worker, so that summing a long history never holds the page for
// long; where no worker can be started, or its script does not run, on the page's thread as before. The
// bytes are handed to the worker (not copied) once it has said it runs: until then they wait here.
import type { ListPage } from '../../core/requests/whole-list'
import { figurePage, type FigureEntry } from './figure-page'
import type { FigurePageAnswer, FigurePageRequest } from './figure-page.worker'

interface Waiting {
  bytes: ArrayBuffer
  resolve: (page: ListPage<FigureEntry>) => void
  reject: (failure: Error) => void
}

type Parser = { state: 'starting'; worker: Worker } | { state: 'running'; worker: Worker } | { state: 'here' }

let parser: Parser | undefined
let nextId = 0
/** Pages sent to the worker, by number. */
const sent = new Map<number, Waiting>()
/** Pages that wait for the worker to say it runs. */
let queued: Waiting[] = []

function startParser(): Parser {
  if (typeof Worker === 'undefined') return { state: 'here' }
  let worker: Worker
  try {
    worker = new Worker(new URL('./figure-page.worker.ts', import.meta.url))
  } catch {
    return { state: 'here' }
  }
  worker.onmessage = ({ data }: MessageEvent<FigurePageAnswer>) => {
    if ('ready' in data) {
      parser = { state: 'running', worker }
      const waiting = queued
      queued = []
      waiting.forEach(send)
      return
    }
    const page = sent.get(data.id)
    sent.delete(data.id)
    if ('page' in data) page?.resolve(data.page)
    else page?.reject(new Error(data.failure))
  }
  // A script that does not load or run: what waits for it, and every later page, is parsed here. Pages
  // already handed over went with the worker: their reads fail (a caller shows it), and a new read works.
  worker.onerror = () => {
    parser = { state: 'here' }
    worker.terminate()
    const waiting = queued
    queued = []
    waiting.forEach(parseHere)
    for (const [id, page] of sent) {
      sent.delete(id)
      page.reject(new Error('The worker reading entry pages stopped'))
    }
  }
  return { state: 'starting', worker }
}

function send(page: Waiting): void {
  if (parser?.state !== 'running') return parseHere(page)
  const id = nextId++
  sent.set(id, page)
  parser.worker.postMessage({ id, bytes: page.bytes } satisfies FigurePageRequest, [page.bytes])
}

function parseHere({ bytes, resolve, reject }: Waiting): void {
  try {
    resolve(figurePage(bytes))
  } catch (failure) {
    reject(failure instanceof Error ? failure : new Error(String(failure)))
  }
}

/** A page of entries from the answer's bytes, cut down to the figures' fields. */
export function readFigurePage(bytes: ArrayBuffer): Promise<ListPage<FigureEntry>> {
  return new Promise((resolve, reject) => {
    parser ??= startParser()
    const page = { bytes, resolve, reject }
    if (parser.state === 'starting') queued.push(page)
    else send(page)
  })
}

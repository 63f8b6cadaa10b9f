// The overview's entry pages parsed in a worker, so that summing a long history never holds the page for
// long; where no worker can be started (or its script fails to load), on the page's thread as before.
import type { ListPage } from '../../core/requests/whole-list'
import { figurePage, type FigureEntry } from './figure-page'
import type { FigurePageAnswer, FigurePageRequest } from './figure-page.worker'

interface Waiting {
  bytes: ArrayBuffer
  resolve: (page: ListPage<FigureEntry>) => void
  reject: (failure: Error) => void
}

let worker: Worker | null | undefined
let nextId = 0
const waiting = new Map<number, Waiting>()

function startWorker(): Worker | null {
  if (typeof Worker === 'undefined') return null
  try {
    const started = new Worker(new URL('./figure-page.worker.ts', import.meta.url))
    started.onmessage = ({ data }: MessageEvent<FigurePageAnswer>) => {
      const page = waiting.get(data.id)
      waiting.delete(data.id)
      if ('page' in data) page?.resolve(data.page)
      else page?.reject(new Error(data.failure))
    }
    // A worker that cannot run: every page waiting for it, and every later one, is parsed here.
    started.onerror = () => {
      worker = null
      started.terminate()
      for (const [id, page] of waiting) {
        waiting.delete(id)
        parseHere(page)
      }
    }
    return started
  } catch {
    return null
  }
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
    if (worker === undefined) worker = startWorker()
    const page = { bytes, resolve, reject }
    if (!worker) return parseHere(page)
    const id = nextId++
    waiting.set(id, page)
    // Copied, not handed over: the bytes stay here for a worker that turns out not to run.
    worker.postMessage({ id, bytes } satisfies FigurePageRequest)
  })
}

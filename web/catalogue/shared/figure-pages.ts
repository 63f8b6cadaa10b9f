// The overview's entry pages read in a worker, with apiFetch's rules (apiFetchThrough), so that summing a
// long history never holds the page for long; where no worker starts, or it fails, read on the page.
import type { PlainFetchOptions } from '../../core/api'
import type { ListPage } from '../../core/requests/whole-list'
import { apiError } from '../../core/worker-failure'
import { readFigurePage, type FigureEntry, type FigurePageAnswer, type FigurePageRequest } from './figure-page'

interface Pending {
  request: FigurePageRequest
  resolve: (page: ListPage<FigureEntry>) => void
  reject: (failure: unknown) => void
}

const pending = new Map<number, Pending>()
let lastId = 0
/** Undefined until first needed; null once it could not start or failed. */
let worker: Worker | null | undefined

function receive(answer: FigurePageAnswer): void {
  const waiting = pending.get(answer.id)
  if (!waiting) return
  pending.delete(answer.id)
  if ('page' in answer) waiting.resolve(answer.page)
  else waiting.reject(apiError(answer.failure))
}

const readHere = (request: FigurePageRequest) => void readFigurePage(request).then(receive)

function startedWorker(): Worker | null {
  if (worker !== undefined) return worker
  try {
    worker = typeof Worker === 'undefined' ? null : new Worker(new URL('./figure-page.worker.ts', import.meta.url))
  } catch {
    worker = null
  }
  worker?.addEventListener('message', ({ data }: MessageEvent<FigurePageAnswer>) => receive(data))
  // A worker that fails (its script refused or broken) is given up: what it was asked is read here.
  worker?.addEventListener('error', () => {
    worker?.terminate()
    worker = null
    for (const { request } of pending.values()) readHere(request)
  })
  return worker
}

/** A page of entries, cut down to the figures' fields, read as `fetchOptions` say (see apiFetchThrough). */
export function sendForFigurePage(path: string, fetchOptions: PlainFetchOptions): Promise<ListPage<FigureEntry>> {
  lastId += 1
  const request: FigurePageRequest = { id: lastId, path, fetchOptions }
  return new Promise((resolve, reject) => {
    pending.set(request.id, { request, resolve, reject })
    const reader = startedWorker()
    if (reader) reader.postMessage(request)
    else readHere(request)
  })
}

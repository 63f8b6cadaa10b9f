// The overview's entry pages read in a worker, with apiFetch's rules (apiFetchThrough), so that summing a
// long history never holds the page for long; where no worker starts, or it fails, read on the page.
import type { PlainFetchOptions } from '../../core/api'
import type { ListPage } from '../../core/requests/whole-list'
import { pageWorker } from '../../core/page-worker'
import { apiError } from '../../core/worker-failure'
import { readFigurePage, type FigureEntry, type FigurePageAnswer, type FigurePageRequest } from './figure-page'

interface Pending {
  request: FigurePageRequest
  resolve: (page: ListPage<FigureEntry>) => void
  reject: (failure: unknown) => void
}

const pending = new Map<number, Pending>()
let lastId = 0

function receive(answer: FigurePageAnswer): void {
  const waiting = pending.get(answer.id)
  if (!waiting) return
  pending.delete(answer.id)
  if ('page' in answer) waiting.resolve(answer.page)
  else waiting.reject(apiError(answer.failure))
}

const readHere = (request: FigurePageRequest) => void readFigurePage(request).then(receive)

const worker = pageWorker<FigurePageAnswer>(
  () => new Worker(new URL('./figure-page.worker.ts', import.meta.url)),
  receive,
  () => {
    for (const { request } of pending.values()) readHere(request)
  },
)

/** A page of entries, cut down to the figures' fields, read as `fetchOptions` say (see apiFetchThrough). */
export function sendForFigurePage(path: string, fetchOptions: PlainFetchOptions): Promise<ListPage<FigureEntry>> {
  lastId += 1
  const request: FigurePageRequest = { id: lastId, path, fetchOptions }
  return new Promise((resolve, reject) => {
    pending.set(request.id, { request, resolve, reject })
    const reader = worker.started()
    if (reader) reader.postMessage(request)
    else readHere(request)
  })
}

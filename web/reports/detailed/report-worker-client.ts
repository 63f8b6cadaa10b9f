// The page's side of the report worker: a detailed report read off the page's thread, through apiFetch's
// rules. Where no worker starts (a test, an engine that refuses it) the same reader runs on the page.
import { apiFetchThrough, type PlainFetchOptions, type ReadOptions } from '../../core/api'
import type { TimeEntry } from '../../core/time-entry-types'
import type { DetailedReport } from '../types'
import { apiError } from '../../core/worker-failure'
import type { FromWorker, ToWorker } from './report-messages'
import { readReport } from './report-reader'

interface Pending {
  entries: TimeEntry[]
  request: ToWorker
  resolve: (report: DetailedReport) => void
  reject: (failure: unknown) => void
}

const pending = new Map<number, Pending>()
let lastId = 0
/** Undefined until first needed; null once it could not start or failed. */
let worker: Worker | null | undefined

function receive(message: FromWorker): void {
  const waiting = pending.get(message.id)
  if (!waiting) return
  if (message.type === 'entries') {
    for (const entry of message.entries) waiting.entries.push(entry)
    return
  }
  pending.delete(message.id)
  if (message.type === 'failed') waiting.reject(apiError(message.failure))
  else waiting.resolve({ ...message.report, entries: waiting.entries })
}

/** Reads on the page what the worker was asked and could not answer. */
function readHere(request: ToWorker): void {
  const waiting = pending.get(request.id)
  if (waiting) waiting.entries = []
  void readReport(request, receive)
}

function startedWorker(): Worker | null {
  if (worker !== undefined) return worker
  try {
    worker = typeof Worker === 'undefined' ? null : new Worker(new URL('./report.worker.ts', import.meta.url), { type: 'module' })
  } catch {
    worker = null
  }
  worker?.addEventListener('message', ({ data }: MessageEvent<FromWorker>) => receive(data))
  // A worker that fails (its script refused or broken) is given up: what it was asked is read here.
  worker?.addEventListener('error', () => {
    worker?.terminate()
    worker = null
    for (const { request } of pending.values()) readHere(request)
  })
  return worker
}

function send(path: string, fetchOptions: PlainFetchOptions): Promise<DetailedReport> {
  lastId += 1
  const request: ToWorker = { type: 'load', id: lastId, path, fetchOptions }
  return new Promise((resolve, reject) => {
    pending.set(request.id, { entries: [], request, resolve, reject })
    const reader = startedWorker()
    if (reader) reader.postMessage(request)
    else readHere(request)
  })
}

/** The detailed report at `path`, its answer read and parsed off the page's thread where a worker runs. */
export function fetchReportOffThread(path: string, options: ReadOptions): Promise<DetailedReport> {
  return apiFetchThrough(path, options, (fetchOptions) => send(path, fetchOptions))
}

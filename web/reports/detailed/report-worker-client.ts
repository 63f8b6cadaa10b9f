// The page's side of the report worker: a detailed report read off the page's thread, through apiFetch's
// rules, and its figures counted there. Where no worker starts (a test, an engine that refuses it) the
// same reader and the same counting run on the page.
import { apiFetchThrough, type PlainFetchOptions, type ReadOptions } from '../../core/api'
import type { TimeEntry } from '../../core/time-entry-types'
import { shownFigures, type FigureChoice, type ShownFigures } from '../effective-report'
import type { DetailedReport } from '../types'
import { pageWorker } from '../../core/page-worker'
import { apiError } from '../../core/worker-failure'
import type { FromWorker, LoadRequest } from './report-messages'
import { readReport } from './report-reader'

interface Pending {
  entries: TimeEntry[]
  request: LoadRequest
  /** Read on the page: no worker holds its entries. */
  here: boolean
  resolve: (report: DetailedReport) => void
  reject: (failure: unknown) => void
}

interface PendingFigures {
  report: DetailedReport
  choice: FigureChoice
  resolve: (figures: ShownFigures) => void
}

const pending = new Map<number, Pending>()
const pendingFigures = new Map<number, PendingFigures>()
/** The load that read a report's entries, for each report the worker read (and may still hold). */
const readBy = new WeakMap<readonly TimeEntry[], number>()
let lastId = 0

function receive(message: FromWorker): void {
  if (message.type === 'figures') {
    const asked = pendingFigures.get(message.id)
    pendingFigures.delete(message.id)
    // A report the worker no longer holds is counted here.
    asked?.resolve(message.answer ?? shownFigures(asked.report, asked.choice))
    return
  }
  const waiting = pending.get(message.id)
  if (!waiting) return
  if (message.type === 'entries') {
    for (const entry of message.entries) waiting.entries.push(entry)
    return
  }
  pending.delete(message.id)
  if (message.type === 'failed') waiting.reject(apiError(message.failure))
  else {
    if (!waiting.here) readBy.set(waiting.entries, message.id)
    waiting.resolve({ ...message.report, entries: waiting.entries })
  }
}

/** Reads on the page what the worker was asked and could not answer. */
function readHere(request: LoadRequest): void {
  const waiting = pending.get(request.id)
  if (waiting) {
    waiting.entries = []
    waiting.here = true
  }
  void readReport(request, receive)
}

const worker = pageWorker<FromWorker>(
  () => new Worker(new URL('./report.worker.ts', import.meta.url), { type: 'module' }),
  receive,
  () => {
    for (const { request } of pending.values()) readHere(request)
    for (const [id, { report, choice }] of pendingFigures) receive({ type: 'figures', id, answer: shownFigures(report, choice) })
  },
)

function send(path: string, fetchOptions: PlainFetchOptions): Promise<DetailedReport> {
  lastId += 1
  const request: LoadRequest = { type: 'load', id: lastId, path, fetchOptions }
  return new Promise((resolve, reject) => {
    pending.set(request.id, { entries: [], request, here: false, resolve, reject })
    const reader = worker.started()
    if (reader) reader.postMessage(request)
    else readHere(request)
  })
}

/** The detailed report at `path`, its answer read and parsed off the page's thread where a worker runs. */
export function fetchReportOffThread(path: string, options: ReadOptions): Promise<DetailedReport> {
  return apiFetchThrough(path, options, (fetchOptions) => send(path, fetchOptions))
}

/**
 * The figures of a report under the page's choice (plain data): counted by the worker that read the
 * report while it holds it, on the page otherwise.
 */
export function countFigures(report: DetailedReport, choice: FigureChoice): Promise<ShownFigures> {
  const reportId = readBy.get(report.entries)
  const reader = worker.running()
  if (reportId === undefined || !reader) return Promise.resolve(shownFigures(report, choice))
  lastId += 1
  const id = lastId
  return new Promise((resolve) => {
    pendingFigures.set(id, { report, choice, resolve })
    reader.postMessage({ type: 'figures', id, reportId, choice })
  })
}

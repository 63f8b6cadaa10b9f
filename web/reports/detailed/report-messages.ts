// What the page and the report worker say to each other. The worker reads the detailed report's answer
// (parsing a year of entries is the page's longest task otherwise) and hands the entries over in parts,
// each of which the page takes in a task of its own. It keeps the entries it read, and counts their
// figures under the page's filters when asked (counting a year's entries would be the page's longest task).
import type { PlainFetchOptions } from '../../core/api'
import type { PlainFailure } from '../../core/worker-failure'
import type { TimeEntry } from '../../core/time-entry-types'
import type { FigureChoice, ShownFigures } from '../effective-report'
import type { DetailedReport } from '../types'

/** Entries per message: about 20 ms of the page's time to take in, on the test machine. */
export const ENTRIES_PER_MESSAGE = 2_000

export type LoadRequest = { type: 'load'; id: number; path: string; fetchOptions: PlainFetchOptions }
/** The figures of the report that the load `reportId` read. */
export type FiguresRequest = { type: 'figures'; id: number; reportId: number; choice: FigureChoice }
export type ToWorker = LoadRequest | FiguresRequest

export type FromWorker =
  | { type: 'entries'; id: number; entries: TimeEntry[] }
  /** Every figure of the answer; its entries came before, in order. */
  | { type: 'loaded'; id: number; report: Omit<DetailedReport, 'entries'> }
  | { type: 'failed'; id: number; failure: PlainFailure }
  /** Null when the worker no longer holds that report. */
  | { type: 'figures'; id: number; answer: ShownFigures | null }

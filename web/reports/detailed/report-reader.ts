// The worker's side: sends the report request as apiFetch would (the page prepared its options) and
// answers the figures and, in parts, the entries.
import { ofetch } from 'ofetch'
import { plainFailure } from '../../core/worker-failure'
import { normalizeReport } from '../effective-report'
import type { DetailedReport } from '../types'
import { ENTRIES_PER_MESSAGE, type FromWorker, type LoadRequest } from './report-messages'

/** Answers the report it read, or undefined when the read failed. */
export async function readReport({ id, path, fetchOptions }: LoadRequest, post: (message: FromWorker) => void): Promise<DetailedReport | undefined> {
  let report: DetailedReport
  try {
    report = normalizeReport(await ofetch<Partial<DetailedReport>, 'json'>(path, { ...fetchOptions, responseType: 'json' }))
  } catch (error) {
    post({ type: 'failed', id, failure: plainFailure(error) })
    return undefined
  }
  const { entries, ...figures } = report
  for (let i = 0; i < entries.length; i += ENTRIES_PER_MESSAGE) post({ type: 'entries', id, entries: entries.slice(i, i + ENTRIES_PER_MESSAGE) })
  post({ type: 'loaded', id, report: figures })
  return report
}

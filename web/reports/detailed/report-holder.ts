// The worker's side: reads reports, keeps the last ones read and counts their figures when the page asks.
import { shownFigures } from '../effective-report'
import type { DetailedReport } from '../types'
import type { FromWorker, ToWorker } from './report-messages'
import { readReport } from './report-reader'

/** Reports kept: the reports page's and the export page's, each of which may be read again meanwhile. */
export const REPORTS_HELD = 3

export function reportHolder(post: (message: FromWorker, transfer: Transferable[]) => void): (message: ToWorker) => Promise<void> {
  const held = new Map<number, DetailedReport>()
  return async (message) => {
    if (message.type === 'load') {
      const report = await readReport(message, (answer) => post(answer, []))
      if (!report) return
      held.set(message.id, report)
      for (const id of held.keys()) if (held.size > REPORTS_HELD) held.delete(id)
      return
    }
    const report = held.get(message.reportId)
    const answer = report ? shownFigures(report, message.choice) : null
    // The places of the shown entries are moved, not copied.
    post({ type: 'figures', id: message.id, answer }, answer?.shownAt ? [answer.shownAt.buffer] : [])
  }
}

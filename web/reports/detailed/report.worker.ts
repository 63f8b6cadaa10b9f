// The report worker: reads detailed reports off the page's thread and counts their figures (see report-holder).
import type { FromWorker, ToWorker } from './report-messages'
import { reportHolder } from './report-holder'

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ToWorker>) => void) | null
  postMessage(message: FromWorker, transfer: Transferable[]): void
}
const handle = reportHolder((message, transfer) => scope.postMessage(message, transfer))
scope.onmessage = ({ data }) => void handle(data)

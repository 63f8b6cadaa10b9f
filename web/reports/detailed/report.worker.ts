// The report worker: reads detailed reports off the page's thread (see report-reader).
import type { FromWorker, ToWorker } from './report-messages'
import { readReport } from './report-reader'

const scope = self as unknown as { onmessage: ((event: MessageEvent<ToWorker>) => void) | null; postMessage(message: FromWorker): void }
scope.onmessage = ({ data }) => void readReport(data, (message) => scope.postMessage(message))

import { describePageWrites } from '../core/testing/page-writes'
import { useDetailedReport } from './use-detailed-report'

type Writes = ReturnType<typeof useDetailedReport>['writes']

/** The report of one week with its editable entry list. */
function fromReport(write: (writes: Writes) => Promise<unknown>) {
  return () => {
    const { writes } = useDetailedReport(() => ({ dateFrom: '2030-01-07', dateTo: '2030-01-13' }))
    return () => write(writes)
  }
}

describePageWrites('a write from the report', () => ({ status: 200, body: {} }), [
  ['saving an entry', fromReport((writes) => writes.update('e1', { description: 'Changed' }))],
  ['deleting an entry', fromReport((writes) => writes.remove('e1'))],
])

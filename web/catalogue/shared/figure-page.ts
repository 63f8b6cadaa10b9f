// A page of the entry list cut down to what an overview's sums need, read from the answer's bytes.
import type { ListPage } from '../../core/requests/whole-list'
import type { TimeEntry, TimeEntryPage } from '../../core/time-entry-types'

export type FigureEntry = Pick<TimeEntry, 'id' | 'duration' | 'billable'>

export function figurePage(bytes: ArrayBuffer): ListPage<FigureEntry> {
  const page = JSON.parse(new TextDecoder().decode(bytes)) as TimeEntryPage
  return { total: page.total, entries: page.entries.map(({ id, duration, billable }) => ({ id, duration, billable })) }
}

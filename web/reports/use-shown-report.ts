// The figures the reports page shows for the loaded report under the filters, counted where the report's
// entries are held (the report worker) so that a year of entries never freezes the page. While a count
// runs the previous figures stay on screen (a filter changed, or the same range read again after an edit),
// but never those of another range or member; only the latest choice's answer is taken.
import { shallowRef, watch, type Ref } from 'vue'
import { countFigures } from './detailed/report-worker-client'
import { withShownEntries, type FigureChoice } from './effective-report'
import type { EntryCriteria } from './filter-entries'
import { calendarDayCount } from './report-range'
import type { ReportClient, ShownReport } from './types'
import type { LoadedReport, ReportQuery } from './use-detailed-report'

/** The choice as plain data, which a worker can be sent. */
function plainChoice(loaded: LoadedReport, criteria: EntryCriteria, clients: readonly ReportClient[]): FigureChoice {
  return {
    criteria: {
      clientIds: [...(criteria.clientIds ?? [])],
      projectIds: [...(criteria.projectIds ?? [])],
      tagIds: [...(criteria.tagIds ?? [])],
      billable: criteria.billable ?? null,
    },
    clients: clients.map(({ id, name, color }) => ({ id, name, color })),
    days: calendarDayCount(loaded.query.dateFrom, loaded.query.dateTo),
  }
}

const sameQuery = (a: ReportQuery, b: ReportQuery) => a.dateFrom === b.dateFrom && a.dateTo === b.dateTo && (a.memberId ?? null) === (b.memberId ?? null)

export function useShownReport(loaded: Ref<LoadedReport | null>, criteria: Ref<EntryCriteria>, clients: Ref<readonly ReportClient[]>): Ref<ShownReport | null> {
  const shown = shallowRef<ShownReport | null>(null)
  let latest = 0
  /** The choice whose figures are on screen. */
  let shownQuery: ReportQuery | null = null
  watch(
    [loaded, criteria, clients],
    async ([current, chosen, known]) => {
      latest += 1
      const asked = latest
      if (!current || (shownQuery !== null && !sameQuery(shownQuery, current.query))) shown.value = null
      if (!current) return
      const figures = await countFigures(current.report, plainChoice(current, chosen, known))
      if (asked !== latest) return
      shown.value = withShownEntries(current.report, figures)
      shownQuery = current.query
    },
    { immediate: true },
  )
  return shown
}

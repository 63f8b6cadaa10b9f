// The figures the reports page shows for the loaded report under the filters, counted where the report's
// entries are held (the report worker) so that a year of entries never freezes the page. While a count
// runs the previous figures stay on screen; only the latest choice's answer is taken.
import { shallowRef, watch, type Ref } from 'vue'
import { countFigures } from './detailed/report-worker-client'
import { withShownEntries, type FigureChoice } from './effective-report'
import type { EntryCriteria } from './filter-entries'
import { calendarDayCount } from './report-range'
import type { ReportClient, ShownReport } from './types'
import type { LoadedReport } from './use-detailed-report'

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

export function useShownReport(loaded: Ref<LoadedReport | null>, criteria: Ref<EntryCriteria>, clients: Ref<readonly ReportClient[]>): Ref<ShownReport | null> {
  const shown = shallowRef<ShownReport | null>(null)
  let latest = 0
  watch(
    [loaded, criteria, clients],
    async ([current, chosen, known]) => {
      latest += 1
      const asked = latest
      if (!current) {
        shown.value = null
        return
      }
      const figures = await countFigures(current.report, plainChoice(current, chosen, known))
      if (asked === latest) shown.value = withShownEntries(current.report, figures)
    },
    { immediate: true },
  )
  return shown
}

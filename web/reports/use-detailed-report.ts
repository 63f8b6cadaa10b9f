// The detailed report of the chosen range and member in the active workspace, and the writes of the
// editable entry list, each of which refreshes it without the placeholder (a row's edits are saved through
// each entry's line of saves, over the report's copy of the entry). The page shows a report only
// for the current choice: while it loads nothing, after a failure the service's message, and a range
// whose end lies before its start is refused before anything is sent.
import { computed, markRaw } from 'vue'
import { instanceKind } from '../core/latest-request'
import { fetchDetailedReport as fetchReportAnswer } from '../core/requests/reports'
import { createTimeEntry } from '../core/requests/time-entries'
import { useScopedLoad } from '../core/workspace-scope'
import type { Id, TimeEntry, TimeEntryCreateRequest } from '../core/time-entry-types'
import { deleteEntryInLine } from '../timer/delete-entry-in-line'
import type { EntryStore } from '../timer/use-entry-actions'
import { fetchReportOffThread } from './detailed/report-worker-client'
import { rangeRefused, reportBounds } from './report-range'
import type { DetailedReport } from './types'

export interface ReportQuery {
  dateFrom: string
  dateTo: string
  memberId?: string | null
}

/** A report with the choice it answers, so that what is done with it (an export) names that choice. */
export interface LoadedReport {
  query: ReportQuery
  report: DetailedReport
}

export const RANGE_REFUSED = 'The end date is before the start date.'

/** Loads the report of a range in a workspace; a failure reaches the caller. */
export async function fetchDetailedReport(query: ReportQuery, workspaceId: string | null): Promise<DetailedReport> {
  const report = await fetchReportAnswer(
    { ...reportBounds(query.dateFrom, query.dateTo), ...(query.memberId ? { memberId: query.memberId } : {}) },
    workspaceId,
    fetchReportOffThread,
  )
  // Entries are read, never changed in place: no reactive proxies over thousands of records.
  markRaw(report.entries)
  return report
}

export function useDetailedReport(query: () => ReportQuery) {
  const kind = instanceKind('reports-detailed')
  const scoped = useScopedLoad<LoadedReport, ReportQuery>({
    kind,
    key: () => {
      const chosen = query()
      return rangeRefused(chosen.dateFrom, chosen.dateTo) ? null : { ...chosen }
    },
    load: async (chosen, ticket) => ({ query: chosen, report: await fetchDetailedReport(chosen, ticket.workspaceId) }),
    failure: 'Failed to load the report',
  })
  const refused = computed(() => {
    const chosen = query()
    return rangeRefused(chosen.dateFrom, chosen.dateTo)
  })

  /** Loads the shown choice again and swaps the answer in, keeping the figures on screen meanwhile. */
  const refresh = scoped.refresh

  // Changes go to the workspace whose entries are on screen; a copy goes where its original is.
  const shownWorkspace = () => scoped.workspaceId.value
  const writes: EntryStore = {
    latest: (id) => scoped.data.value?.report.entries.find((entry) => entry.id === id),
    refresh,
    async create(workspaceId: string | null, request: TimeEntryCreateRequest): Promise<TimeEntry> {
      const created = await createTimeEntry(workspaceId, request)
      void refresh()
      return created
    },
    async remove(id: Id): Promise<void> {
      await deleteEntryInLine(shownWorkspace(), id)
      void refresh()
    },
  }

  return {
    loaded: scoped.data,
    loading: scoped.loading,
    error: scoped.error,
    refused,
    workspaceId: scoped.workspaceId,
    refresh,
    writes,
  }
}

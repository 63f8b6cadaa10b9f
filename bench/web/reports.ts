// How long the reports page takes to recompute every figure of a detailed report of 10,000 entries under
// filters, and to build the daily chart for 366 days. Prints figures; asserts nothing. The recomputing
// runs on fresh entry records each time, as the page meets them after every load (nothing cached on
// the records from an earlier run helps).
// Run: TZ=UTC npx tsx bench/web/reports.ts
import { dailyChartBars } from '../../web/reports/charts/daily-chart'
import { breakdownRows, itemOrderOf } from '../../web/reports/charts/use-chart-breakdown'
import { effectiveReport, emptyReport } from '../../web/reports/effective-report'
import { filterEntries } from '../../web/reports/filter-entries'
import type { TimeEntry } from '../../web/core/time-entry-types'
import { measure } from './measure'

const ENTRY_COUNT = 10_000
const DAY_COUNT = 366
const projects = Array.from({ length: 12 }, (_, i) => ({ id: `p${i}`, name: `Project ${i}`, color: '#3b82f6', clientId: i % 3 ? `c${i % 4}` : null }))
const tags = Array.from({ length: 8 }, (_, i) => ({ id: `t${i}`, name: `Tag ${i}`, color: '#f97316' }))
const clients = Array.from({ length: 4 }, (_, i) => ({ id: `c${i}`, name: `Client ${i}`, color: '#22c55e' }))

function makeEntries(count: number, days: number): TimeEntry[] {
  const first = Date.UTC(2026, 0, 1, 8)
  return Array.from({ length: count }, (_, i) => {
    const start = first + (i % days) * 86_400_000 + (i % 9) * 3_600_000
    const duration = (10 + (i % 7) * 13) * 60
    const project = i % 11 === 0 ? null : projects[i % projects.length]!
    return {
      id: String(i + 1),
      description: `Entry ${i}`,
      projectId: project?.id ?? null,
      project,
      startTime: new Date(start).toISOString(),
      endTime: new Date(start + duration * 1000).toISOString(),
      duration,
      billable: i % 3 !== 0,
      timeEntryTags: [tags[i % tags.length]!, tags[(i * 3) % tags.length]!].slice(0, 1 + (i % 2)).map((tag) => ({ tag })),
      workspaceId: 'w1',
    }
  })
}

const entries = makeEntries(ENTRY_COUNT, DAY_COUNT)
const report = { ...emptyReport(), entries }
const criteria = { clientIds: ['c1', 'c2'], tagIds: ['t1', 't3', 't5'], billable: true }

const measureRow = (label: string, runs: number, work: () => void) => measure(label, runs, work, 66)
// The records of a load: parsed from the service's JSON text, none shared with an earlier load.
const answerText = JSON.stringify(entries)
const freshReport = () => ({ ...emptyReport(), entries: JSON.parse(answerText) as TimeEntry[] })
const measureFresh = (label: string, work: (fresh: ReturnType<typeof freshReport>) => void) => measure(label, 30, work, 66, freshReport)

measureFresh(`filter and recompute a report of ${ENTRY_COUNT} fresh entries`, (fresh) => {
  const shown = filterEntries(fresh.entries, criteria)
  effectiveReport({ report: fresh, shown, hasActiveFilters: true, clients, days: DAY_COUNT })
})

measureFresh(`recompute ${ENTRY_COUNT} fresh entries with a filter that keeps all`, (fresh) => {
  effectiveReport({ report: fresh, shown: filterEntries(fresh.entries, { billable: null }), hasActiveFilters: true, clients, days: DAY_COUNT })
})

measureRow(`recompute ${ENTRY_COUNT} entries with a filter that keeps all, again`, 30, () => {
  effectiveReport({ report, shown: filterEntries(report.entries, { billable: null }), hasActiveFilters: true, clients, days: DAY_COUNT })
})

const all = effectiveReport({ report, shown: entries, hasActiveFilters: true, clients, days: DAY_COUNT })
for (const mode of ['project', 'tag'] as const) {
  measureRow(`build the daily chart for ${all.byDay.length} days by ${mode}`, 50, () => {
    const breakdown = breakdownRows(mode, all.byDayByProject, all.byDayByTag)
    dailyChartBars({ days: all.byDay, billableByDay: all.billableByDay, breakdown, itemOrder: itemOrderOf(breakdown), locale: 'en-US' })
  })
}

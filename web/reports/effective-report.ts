// The figures the reports page shows: the service's without filters, recomputed from the filtered
// entries with them. Client totals and billable time are always counted here.
import type { DayProjectTotal, DayTagTotal } from './charts/chart-types'
import { toDateKey } from '../timer/time-format'
import type { DayTotal, TimeEntry } from '../timer/types'
import type { ClientTotal, DetailedReport, ProjectTotal, ReportClient, ShownReport, TagTotal } from './types'

export function emptyReport(): DetailedReport {
  return {
    summary: { totalDuration: 0, entryCount: 0, avgPerDay: 0, earnings: [] },
    byProject: [],
    byTag: [],
    byDay: [],
    byDayByProject: [],
    byDayByTag: [],
    entries: [],
  }
}

/** The service's answer with every row total as a number (a service may send decimal texts). */
export function normalizeReport(answer: Partial<DetailedReport> | null | undefined): DetailedReport {
  const empty = emptyReport()
  const numeric = <T extends { totalDuration: number }>(rows: T[] | undefined) => (rows ?? []).map((row) => ({ ...row, totalDuration: Number(row.totalDuration) }))
  return {
    summary: { ...empty.summary, ...answer?.summary, earnings: answer?.summary?.earnings ?? [] },
    byProject: numeric(answer?.byProject),
    byTag: numeric(answer?.byTag),
    byDay: numeric(answer?.byDay),
    byDayByProject: numeric(answer?.byDayByProject),
    byDayByTag: numeric(answer?.byDayByTag),
    entries: answer?.entries ?? [],
  }
}

const secondsOf = (entry: TimeEntry) => entry.duration ?? 0

type Counted<Row> = Row & { totalDuration: number; entryCount: number }

/** Sums seconds and counts entries per key, rows in first-met order; a row's other fields come from its first entry. */
function totalsBy<Row>(entries: readonly TimeEntry[], keysOf: (entry: TimeEntry) => { key: string; row: () => Row }[]): Counted<Row>[] {
  const rows = new Map<string, Counted<Row>>()
  for (const entry of entries) {
    for (const { key, row } of keysOf(entry)) {
      let found = rows.get(key)
      if (!found) {
        found = { ...row(), totalDuration: 0, entryCount: 0 }
        rows.set(key, found)
      }
      found.totalDuration += secondsOf(entry)
      found.entryCount += 1
    }
  }
  return [...rows.values()]
}

const withoutCount = <Row>({ entryCount: _, ...row }: Counted<Row>) => row

// Array sort is stable, so ties keep first-met order.
const largestFirst = <T extends { totalDuration: number }>(rows: T[]) => rows.sort((a, b) => b.totalDuration - a.totalDuration)
const byDateThenLargest = <T extends { date: string; totalDuration: number }>(rows: T[]) =>
  rows.sort((a, b) => (a.date === b.date ? b.totalDuration - a.totalDuration : a.date < b.date ? -1 : 1))

// Entries are records the service sent and are never changed in place, so each one's day is read once.
const days = new WeakMap<TimeEntry, string>()
function dayOf(entry: TimeEntry): string {
  let day = days.get(entry)
  if (day === undefined) {
    day = toDateKey(entry.startTime)
    days.set(entry, day)
  }
  return day
}

function projectFields(entry: TimeEntry) {
  const project = entry.project ?? null
  return { projectId: project?.id ?? entry.projectId ?? null, projectName: project?.name ?? null, projectColor: project?.color ?? null }
}

export function projectTotals(entries: readonly TimeEntry[]): ProjectTotal[] {
  return largestFirst(totalsBy(entries, (e) => [{ key: projectFields(e).projectId ?? '', row: () => projectFields(e) }]))
}

export function tagTotals(entries: readonly TimeEntry[]): TagTotal[] {
  return largestFirst(
    totalsBy(entries, (e) => (e.timeEntryTags ?? []).map(({ tag }) => ({ key: tag.id, row: () => ({ tagId: tag.id, tagName: tag.name, tagColor: tag.color }) }))),
  )
}

export function clientTotals(entries: readonly TimeEntry[], clients: readonly ReportClient[]): ClientTotal[] {
  const byId = new Map(clients.map((c) => [c.id, c]))
  return largestFirst(
    totalsBy(
      entries,
      (e) => {
        const clientId = e.project?.clientId ?? null
        const client = clientId === null ? undefined : byId.get(clientId)
        return [{ key: clientId ?? '', row: () => ({ clientId, clientName: client?.name ?? null, clientColor: client?.color ?? null }) }]
      },
    ),
  )
}

/** Day totals of the given entries: only days that have entries, ascending. */
export function dayTotals(entries: readonly TimeEntry[]): DayTotal[] {
  return byDateThenLargest(totalsBy(entries, (e) => [{ key: dayOf(e), row: () => ({ date: dayOf(e) }) }]).map(withoutCount))
}

function dayProjectTotals(entries: readonly TimeEntry[]): DayProjectTotal[] {
  return byDateThenLargest(
    totalsBy(entries, (e) => [{ key: `${dayOf(e)}|${projectFields(e).projectId ?? ''}`, row: () => ({ date: dayOf(e), ...projectFields(e) }) }]).map(withoutCount),
  )
}

function dayTagTotals(entries: readonly TimeEntry[]): DayTagTotal[] {
  return byDateThenLargest(
    totalsBy(entries, (e) =>
      (e.timeEntryTags ?? []).map(({ tag }) => ({ key: `${dayOf(e)}|${tag.id}`, row: () => ({ date: dayOf(e), tagId: tag.id, tagName: tag.name, tagColor: tag.color }) })),
    ).map(withoutCount),
  )
}

export interface EffectiveInput {
  report: DetailedReport
  /** The report's entries, narrowed by the filters when any is active. */
  shown: readonly TimeEntry[]
  hasActiveFilters: boolean
  clients: readonly ReportClient[]
  /** The calendar days of the range, for the average per day. */
  days: number
}

export function effectiveReport({ report, shown, hasActiveFilters, clients, days }: EffectiveInput): ShownReport {
  const billable = shown.filter((e) => e.billable === true)
  const billableDuration = billable.reduce((sum, e) => sum + secondsOf(e), 0)
  const always = { byClient: clientTotals(shown, clients), billableByDay: dayTotals(billable), entries: [...shown] }
  if (!hasActiveFilters) return { ...report, ...always, summary: { ...report.summary, billableDuration } }
  const totalDuration = shown.reduce((sum, e) => sum + secondsOf(e), 0)
  return {
    ...always,
    summary: { totalDuration, entryCount: shown.length, avgPerDay: Math.round(totalDuration / Math.max(1, days)), earnings: null, billableDuration },
    byProject: projectTotals(shown),
    byTag: tagTotals(shown),
    byDay: dayTotals(shown),
    byDayByProject: dayProjectTotals(shown),
    byDayByTag: dayTagTotals(shown),
  }
}

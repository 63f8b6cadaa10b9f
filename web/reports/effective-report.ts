// The figures the reports page shows: the service's without filters, recomputed from the filtered
// entries with them. Client totals and billable time are always counted here. The report worker counts
// them beside the entries it holds; the page counts them itself only where no worker runs.
import type { DayProjectTotal, DayTagTotal } from './charts/chart-types'
import type { DayTotal, TimeEntry } from '../core/time-entry-types'
import { localDayReader } from './local-day'
import { entryMatcher, hasCriteria, type EntryCriteria } from './filter-entries'
import type { ClientTotal, DetailedReport, ProjectTotal, ReportClient, ReportFigures, ShownReport, TagTotal } from './types'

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

/** Adds an entry's seconds to the row of `key`; answers false when there is no such row yet. */
function addTo<Row>(rows: Map<string, Counted<Row>>, key: string, seconds: number): boolean {
  const row = rows.get(key)
  if (!row) return false
  row.totalDuration += seconds
  row.entryCount += 1
  return true
}

function startRow<Row>(rows: Map<string, Counted<Row>>, key: string, row: Row, seconds: number): void {
  rows.set(key, { ...row, totalDuration: seconds, entryCount: 1 })
}

const withoutCount = <Row>({ entryCount: _, ...row }: Counted<Row>): Row & { totalDuration: number } => row as Row & { totalDuration: number }

// Array sort is stable, so ties keep first-met order.
const largestFirst = <T extends { totalDuration: number }>(rows: Map<string, T>) => [...rows.values()].sort((a, b) => b.totalDuration - a.totalDuration)
const byDateThenLargest = <Row extends { date: string }>(rows: Iterable<Counted<Row>>): (Row & { totalDuration: number })[] =>
  [...rows].sort((a, b) => (a.date === b.date ? b.totalDuration - a.totalDuration : a.date < b.date ? -1 : 1)).map(withoutCount)

/** Rows per day and item: one map per day, so that no key is made of the two per entry. */
type DayRows<Row> = Map<string, Map<string, Counted<Row>>>

function rowsOfDay<Row>(days: DayRows<Row>, date: string): Map<string, Counted<Row>> {
  let rows = days.get(date)
  if (!rows) {
    rows = new Map()
    days.set(date, rows)
  }
  return rows
}

/** Every day's rows, each day's in first-met order. */
function* allRows<Row>(days: DayRows<Row>): Iterable<Counted<Row>> {
  for (const rows of days.values()) yield* rows.values()
}

const projectFields = (projectId: string | null, project: TimeEntry['project']) => ({ projectId, projectName: project?.name ?? null, projectColor: project?.color ?? null })
const tagFields = (tag: { id: string; name: string; color: string }) => ({ tagId: tag.id, tagName: tag.name, tagColor: tag.color })

interface Tally {
  total: number
  billable: number
  byClient: Map<string, Counted<Omit<ClientTotal, 'totalDuration' | 'entryCount'>>>
  billableByDay: Map<string, Counted<{ date: string }>>
  byProject: Map<string, Counted<Omit<ProjectTotal, 'totalDuration' | 'entryCount'>>>
  byTag: Map<string, Counted<Omit<TagTotal, 'totalDuration' | 'entryCount'>>>
  byDay: Map<string, Counted<{ date: string }>>
  byDayByProject: DayRows<Omit<DayProjectTotal, 'totalDuration'>>
  byDayByTag: DayRows<Omit<DayTagTotal, 'totalDuration'>>
}

/**
 * Every total over the entries in one pass (a report holds thousands): client and billable totals always,
 * the project, tag and day lists only with `everyList`.
 */
function tally(entries: readonly TimeEntry[], clients: readonly ReportClient[], everyList: boolean): Tally {
  const clientById = new Map(clients.map((c) => [c.id, c]))
  const dayOf = localDayReader()
  const t: Tally = {
    total: 0,
    billable: 0,
    byClient: new Map(),
    billableByDay: new Map(),
    byProject: new Map(),
    byTag: new Map(),
    byDay: new Map(),
    byDayByProject: new Map(),
    byDayByTag: new Map(),
  }
  for (const entry of entries) {
    const seconds = secondsOf(entry)
    const project = entry.project ?? null
    const clientId = project?.clientId ?? null
    const clientKey = clientId ?? ''
    if (!addTo(t.byClient, clientKey, seconds)) {
      const client = clientId === null ? undefined : clientById.get(clientId)
      startRow(t.byClient, clientKey, { clientId, clientName: client?.name ?? null, clientColor: client?.color ?? null }, seconds)
    }
    t.total += seconds
    const billable = entry.billable === true
    if (!billable && !everyList) continue
    const date = dayOf(entry.startTime)
    if (billable) {
      t.billable += seconds
      if (!addTo(t.billableByDay, date, seconds)) startRow(t.billableByDay, date, { date }, seconds)
    }
    if (!everyList) continue

    const projectId = project?.id ?? entry.projectId ?? null
    const projectKey = projectId ?? ''
    if (!addTo(t.byProject, projectKey, seconds)) startRow(t.byProject, projectKey, projectFields(projectId, project), seconds)
    if (!addTo(t.byDay, date, seconds)) startRow(t.byDay, date, { date }, seconds)
    const dayProjects = rowsOfDay(t.byDayByProject, date)
    if (!addTo(dayProjects, projectKey, seconds)) startRow(dayProjects, projectKey, { date, ...projectFields(projectId, project) }, seconds)
    const tags = entry.timeEntryTags
    if (!tags?.length) continue
    const dayTags = rowsOfDay(t.byDayByTag, date)
    for (const { tag } of tags) {
      if (!addTo(t.byTag, tag.id, seconds)) startRow(t.byTag, tag.id, tagFields(tag), seconds)
      if (!addTo(dayTags, tag.id, seconds)) startRow(dayTags, tag.id, { date, ...tagFields(tag) }, seconds)
    }
  }
  return t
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

export function effectiveReport({ report, shown, hasActiveFilters, clients, days }: EffectiveInput): ReportFigures {
  const t = tally(shown, clients, hasActiveFilters)
  const always = { byClient: largestFirst(t.byClient), billableByDay: byDateThenLargest(t.billableByDay.values()) }
  if (!hasActiveFilters) {
    const { entries: _, ...service } = report
    return { ...service, ...always, summary: { ...report.summary, billableDuration: t.billable } }
  }
  return {
    ...always,
    summary: { totalDuration: t.total, entryCount: shown.length, avgPerDay: Math.round(t.total / Math.max(1, days)), earnings: null, billableDuration: t.billable },
    byProject: largestFirst(t.byProject),
    byTag: largestFirst(t.byTag),
    byDay: byDateThenLargest(t.byDay.values()),
    byDayByProject: byDateThenLargest(allRows(t.byDayByProject)),
    byDayByTag: byDateThenLargest(allRows(t.byDayByTag)),
  }
}

/** What the page's filters and lists give the figures: plain data, so that a worker can be asked. */
export interface FigureChoice {
  criteria: EntryCriteria
  clients: ReportClient[]
  /** The calendar days of the range, for the average per day. */
  days: number
}

/** A report's figures under a choice, and the places of the entries it shows (null: every entry, in order). */
export interface ShownFigures {
  figures: ReportFigures
  shownAt: Int32Array | null
}

/** Every figure the page shows, whether the worker that holds the entries counts them or the page does. */
export function shownFigures(report: DetailedReport, { criteria, clients, days }: FigureChoice): ShownFigures {
  if (!hasCriteria(criteria)) return { figures: effectiveReport({ report, shown: report.entries, hasActiveFilters: false, clients, days }), shownAt: null }
  const matches = entryMatcher(criteria)
  const shown: TimeEntry[] = []
  const places: number[] = []
  report.entries.forEach((entry, i) => {
    if (!matches(entry)) return
    shown.push(entry)
    places.push(i)
  })
  return { figures: effectiveReport({ report, shown, hasActiveFilters: true, clients, days }), shownAt: Int32Array.from(places) }
}

/** The shown report: the figures with the report's own entries at the given places. */
export function withShownEntries(report: DetailedReport, { figures, shownAt }: ShownFigures): ShownReport {
  return { ...figures, entries: shownAt === null ? report.entries : Array.from(shownAt, (i) => report.entries[i]!) }
}

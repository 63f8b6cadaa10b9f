// Records of the detailed report and of the print view, as the service sends them (durations in seconds).
import type { DayProjectTotal, DayTagTotal } from './charts/chart-types'
import type { Earning } from '../core/money'
import type { DayTotal, TimeEntry } from '../core/time-entry-types'

export interface ReportSummary {
  totalDuration: number
  entryCount: number
  avgPerDay: number
  earnings: Earning[]
}

/**
 * The summary the page shows: the billable time is always counted in the page; earnings are null when the
 * page cannot know them (filters are set, and only the service knows the rates).
 */
export interface ShownSummary extends Omit<ReportSummary, 'earnings'> {
  billableDuration: number
  earnings: Earning[] | null
}

export interface ProjectTotal {
  projectId: string | null
  projectName: string | null
  projectColor: string | null
  totalDuration: number
  entryCount: number
}

export interface TagTotal {
  tagId: string
  tagName: string
  tagColor: string
  totalDuration: number
  entryCount: number
}

export interface ClientTotal {
  clientId: string | null
  clientName: string | null
  clientColor: string | null
  totalDuration: number
  entryCount: number
}

export interface DetailedReport {
  summary: ReportSummary
  byProject: ProjectTotal[]
  byTag: TagTotal[]
  byDay: DayTotal[]
  byDayByProject: DayProjectTotal[]
  byDayByTag: DayTagTotal[]
  entries: TimeEntry[]
}

/** Every figure the reports page shows, from the service or recomputed from the filtered entries. */
export interface ShownReport extends Omit<DetailedReport, 'summary'> {
  summary: ShownSummary
  byClient: ClientTotal[]
  billableByDay: DayTotal[]
}

/** The shown report without its entries: what is counted, and what a worker answers. */
export type ReportFigures = Omit<ShownReport, 'entries'>

/** A client as the filters and the client list need it. */
export interface ReportClient {
  id: string
  name: string
  color: string
}

export interface PdfReportData {
  workspaceName: string
  dateFrom: string
  dateTo: string
  /** The day (YYYY-MM-DD) the file was made on, in the user's days. */
  generatedOn: string
  totalDuration: number
  billableDuration: number
  avgPerDay: number
  entryCount: number
  earnings: Earning[]
  byDay: { date: string; total: number; segments: { duration: number; color: string }[] }[]
  byProject: { name: string; color: string; duration: number }[]
  byTag: { name: string; color: string; duration: number }[]
  entries: {
    date: string
    description: string
    projectName: string | null
    projectColor: string | null
    tags: string[]
    durationSeconds: number
    billable: boolean
  }[]
}

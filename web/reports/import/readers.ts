// The four readers that turn an import file's rows into entries, each row with its own errors.
import { detectCsvFormat, parseCsv } from './csv'
import { detectDateOrder, parseClockifyDateTime, parseIsoDateTime, parseLocalDateTime } from './date-time'
import type { DateOrder, ImportEntry, ImportFormat, ImportLink } from './types'

/** The text after the last "." of a file name, lower-cased. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf('.')
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase()
}

/**
 * Reads a file's text by its name's extension; throws an Error with the message to show. The kind is
 * told to `onFormat` as soon as it is known, before its reader may fail.
 */
export function readImportFile(name: string, text: string, dateOrder: DateOrder | null, onFormat: (format: ImportFormat) => void = () => {}): ImportEntry[] {
  const extension = fileExtension(name)
  if (extension === 'json') {
    onFormat('json')
    return readJson(text)
  }
  if (extension !== 'csv') throw new Error('Unsupported file format. Please use .csv or .json files.')
  const rows = parseCsv(text.startsWith('\uFEFF') ? text.slice(1) : text)
  if (rows.length < 2) throw new Error('CSV file is empty or has no data rows.')
  const header = rows[0]!.map((name) => name.trim().toLowerCase())
  const table = new Table(header, rows.slice(1))
  const kind = detectCsvFormat(header)
  onFormat(`csv-${kind}`)
  if (kind === 'generic') return readGeneric(table)
  return readTracker(table, kind === 'toggl' ? toggl : clockify(table, dateOrder))
}

/** Data rows read by header name: trimmed cells, empty for a missing column or a short row. */
class Table {
  private columns = new Map<string, number>()

  constructor(
    header: readonly string[],
    readonly rows: readonly string[][],
  ) {
    // The first column of a name counts.
    header.forEach((name, index) => this.columns.has(name) || this.columns.set(name, index))
  }
  has(name: string): boolean {
    return this.columns.has(name)
  }
  cell(row: readonly string[], name: string): string {
    const index = this.columns.get(name)
    return index === undefined ? '' : (row[index] ?? '').trim()
  }
}

function splitNames(text: string, separator: RegExp | string): string[] {
  return text
    .split(separator)
    .map((name) => name.trim())
    .filter((name) => name !== '')
}

function entry(fields: Omit<ImportEntry, 'valid' | 'links'> & { links?: ImportLink[] }): ImportEntry {
  return { links: [], ...fields, valid: fields.errors.length === 0 }
}

/** Messages of the generic and JSON readers. */
const ISO_MESSAGES = {
  missingStart: 'Missing startTime',
  invalidStart: 'Invalid startTime',
  invalidEnd: 'Invalid endTime',
  endNotAfter: 'endTime must be after startTime',
}

/** Checks a start and end kept as written; answers the errors and the start to keep (empty when unreadable). */
function checkWrittenTimes(row: number, start: string, end: string | null): { startTime: string; errors: string[] } {
  const errors: string[] = []
  const startAt = start === '' ? null : parseIsoDateTime(start)
  if (start === '') errors.push(`Row ${row}: ${ISO_MESSAGES.missingStart}`)
  else if (!startAt) errors.push(`Row ${row}: ${ISO_MESSAGES.invalidStart}`)
  if (end !== null) {
    const endAt = parseIsoDateTime(end)
    if (!endAt) errors.push(`Row ${row}: ${ISO_MESSAGES.invalidEnd}`)
    else if (startAt && endAt.getTime() <= startAt.getTime()) errors.push(`Row ${row}: ${ISO_MESSAGES.endNotAfter}`)
  }
  return { startTime: startAt ? start : '', errors }
}

function readGeneric(table: Table): ImportEntry[] {
  const startColumn = table.has('starttime') ? 'starttime' : table.has('start_time') ? 'start_time' : null
  if (!startColumn) throw new Error('CSV must have a "startTime" column.')
  const endColumn = table.has('endtime') ? 'endtime' : 'end_time'
  return table.rows.map((row, index) => {
    const billable = table.cell(row, 'billable')
    const end = table.cell(row, endColumn)
    return entry({
      description: table.cell(row, 'description'),
      projectName: table.cell(row, 'project') || null,
      tagNames: splitNames(table.cell(row, 'tags'), ';'),
      billable: billable === '' || billable.toLowerCase() !== 'false',
      endTime: end || null,
      ...checkWrittenTimes(index + 2, table.cell(row, startColumn), end || null),
    })
  })
}

/** What differs between the two trackers' exports. */
interface TrackerDialect {
  tagSeparator: RegExp
  /** An ISO UTC date-time of a date and a time cell, or null when unreadable. */
  dateTime(date: string, time: string): string | null
  /** Start messages: missing, unreadable. */
  missingStart: string
  invalidStart: string
}

const toggl: TrackerDialect = {
  tagSeparator: /,/,
  dateTime: parseLocalDateTime,
  missingStart: 'Missing start date/time',
  invalidStart: 'Invalid start date/time',
}

function clockify(table: Table, chosen: DateOrder | null): TrackerDialect {
  const dates = table.rows.flatMap((row) => [table.cell(row, 'start date'), table.cell(row, 'end date')]).filter(Boolean)
  const order = chosen ?? detectDateOrder(dates)
  const message = 'Missing or invalid start date/time'
  return {
    tagSeparator: /[,;]/,
    dateTime: (date, time) => parseClockifyDateTime(date, time, order),
    missingStart: message,
    invalidStart: message,
  }
}

function readTracker(table: Table, dialect: TrackerDialect): ImportEntry[] {
  const filled = table.rows.filter((row) => row.some((cell) => cell.trim() !== ''))
  return filled.map((row, index) => {
    const n = index + 2
    const errors: string[] = []
    const startDate = table.cell(row, 'start date')
    const startClock = table.cell(row, 'start time')
    const start = startDate && startClock ? dialect.dateTime(startDate, startClock) : null
    if (!startDate || !startClock) errors.push(`Row ${n}: ${dialect.missingStart}`)
    else if (!start) errors.push(`Row ${n}: ${dialect.invalidStart}`)
    const endDate = table.cell(row, 'end date')
    const endClock = table.cell(row, 'end time')
    let end: string | null = null
    if (endDate && endClock) {
      end = dialect.dateTime(endDate, endClock)
      if (!end) errors.push(`Row ${n}: Invalid end date/time`)
      else if (start && Date.parse(end) <= Date.parse(start)) errors.push(`Row ${n}: End time must be after start time`)
    }
    const task = table.cell(row, 'task')
    const description = table.cell(row, 'description')
    return entry({
      description: task && description ? `${task} - ${description}` : task || description,
      projectName: table.cell(row, 'project') || null,
      tagNames: splitNames(table.cell(row, 'tags'), dialect.tagSeparator),
      billable: table.cell(row, 'billable').toLowerCase() === 'yes',
      startTime: start ?? '',
      endTime: end,
      errors,
    })
  })
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value)
}

function readLinks(value: unknown): ImportLink[] {
  if (!Array.isArray(value)) return []
  const links: ImportLink[] = []
  for (const item of value as unknown[]) {
    if (typeof item !== 'object' || item === null) continue
    const link = item as Record<string, unknown>
    const required = [link.integrationId, link.instanceId, link.externalIssueId, link.externalIssueKey].map(text)
    if (required.some((field) => field === '')) continue
    const [integrationId, instanceId, externalIssueId, externalIssueKey] = required as [string, string, string, string]
    links.push({
      integrationId,
      instanceId,
      externalIssueId,
      externalIssueKey,
      externalIssueTitle: text(link.externalIssueTitle),
      externalIssueUrl: text(link.externalIssueUrl),
      externalProjectName: link.externalProjectName === undefined || link.externalProjectName === null ? null : text(link.externalProjectName),
      activityId: typeof link.activityId === 'number' ? link.activityId : null,
    })
  }
  return links
}

function readJson(source: string): ImportEntry[] {
  let data: unknown
  try {
    data = JSON.parse(source)
  } catch {
    throw new Error('Invalid JSON file.')
  }
  if (!Array.isArray(data)) throw new Error('JSON file must contain an array of entries.')
  return (data as unknown[]).map((item, index) => {
    const record = (typeof item === 'object' && item !== null ? item : {}) as Record<string, unknown>
    const end = text(record.endTime) || null
    return entry({
      description: text(record.description),
      projectName: text(record.project) || null,
      tagNames: Array.isArray(record.tags) ? (record.tags as unknown[]).map(text).map((t) => t.trim()).filter(Boolean) : [],
      billable: record.billable !== false,
      endTime: end,
      links: readLinks(record.links),
      ...checkWrittenTimes(index + 1, text(record.startTime), end),
    })
  })
}

// The four readers that turn an import file's rows into entries, each row with its own errors.
import { unguardFormula } from '../export/spreadsheet-guard'
import { detectCsvFormat, eachCsvRow, readCsvRow, type CsvRowNotes } from './csv'
import { clockifyInstant, detectDateOrder, isoInstant, localDateTimeInstant } from './date-time'
import { ImportRows, ImportRowsPass, type ReadRow } from './import-rows'
import { inEntryRange, lengthProblems, RANGE_TEXT } from './limits'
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
export function readImportFile(name: string, text: string, dateOrder: DateOrder | null, onFormat: (format: ImportFormat) => void = () => {}): ImportRows {
  const extension = fileExtension(name)
  if (extension === 'json') {
    onFormat('json')
    return readJson(text)
  }
  if (extension !== 'csv') throw new Error('Unsupported file format. Please use .csv or .json files.')
  const csv = text.startsWith('\uFEFF') ? text.slice(1) : text
  const headerCells: string[] = []
  const bodyStart = readCsvRow(csv, 0, headerCells)
  const firstRow: string[] = []
  readCsvRow(csv, bodyStart, firstRow)
  if (firstRow.length === 0) throw new Error('CSV file is empty or has no data rows.')
  const header = headerCells.map((name) => name.trim().toLowerCase())
  const table = new Table(header, csv, bodyStart)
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
    private readonly text: string,
    private readonly bodyStart: number,
  ) {
    // The first column of a name counts.
    header.forEach((name, index) => this.columns.has(name) || this.columns.set(name, index))
  }
  /** Calls `visit` with each data row, the offset it begins at, and whether a quote in it never closes. */
  eachRow(visit: (row: readonly string[], at: number, unclosedQuote: boolean) => void): void {
    eachCsvRow(this.text, this.bodyStart, visit)
  }
  /** The data row that begins at the offset `at`, and whether a quote in it never closes. */
  rowAt(at: number): { row: string[]; unclosedQuote: boolean } {
    const row: string[] = []
    const notes: CsvRowNotes = { unclosedQuote: false }
    readCsvRow(this.text, at, row, notes)
    return { row, unclosedQuote: notes.unclosedQuote }
  }
  has(name: string): boolean {
    return this.columns.has(name)
  }
  /**
   * A reader of one column's cells, looked up once rather than for every row; `raw` sees the cell before
   * it is trimmed.
   */
  column(name: string, raw?: (cell: string) => string): (row: readonly string[]) => string {
    const index = this.columns.get(name)
    if (index === undefined) return () => ''
    return raw ? (row) => raw(row[index] ?? '').trim() : (row) => (row[index] ?? '').trim()
  }
}

/** The non-empty trimmed names of a cell split at any of the separator characters. */
function splitNames(text: string, separators: string): string[] {
  const names: string[] = []
  let start = 0
  for (let i = 0; i <= text.length; i++) {
    if (i < text.length && !separators.includes(text.charAt(i))) continue
    const name = text.slice(start, i).trim()
    if (name !== '') names.push(name)
    start = i + 1
  }
  return names
}

/** The row's messages about its start and end; labels name the two in the range message. */
interface TimeMessages {
  missingStart: string
  /** Told when a readable start has no end, for readers whose entries need one. */
  missingEnd?: string
  invalidStart: string
  invalidEnd: string
  endNotAfter: string
  startLabel: string
  endLabel: string
}

/** Messages of the generic and JSON readers. */
const ISO_MESSAGES: TimeMessages = {
  missingStart: 'Missing startTime',
  missingEnd: 'Missing endTime',
  invalidStart: 'Invalid startTime',
  invalidEnd: 'Invalid endTime',
  endNotAfter: 'endTime must be after startTime',
  startLabel: 'startTime',
  endLabel: 'endTime',
}

/** A start or end as read: an instant (ms), null when unreadable, undefined when missing. */
type ReadTime = number | null | undefined

/** The errors and links of every entry that has none: shared, as entries are not changed once read. */
const NONE: readonly never[] = Object.freeze([])

/** The row's messages with one more, named with the row number; the list is made at the first. */
function withProblem(errors: string[] | null, n: number, text: string): string[] {
  const message = `Row ${n}: ${text}`
  if (!errors) return [message]
  errors.push(message)
  return errors
}

/**
 * An entry of one row with every problem the service would refuse it for, each named with the row
 * number. Readable times are written as ISO UTC instants, so that a time without a zone is sent as the
 * moment the user meant in their own zone, not read again in the service's.
 */
function rowEntry(
  n: number,
  fields: Pick<ImportEntry, 'description' | 'projectName' | 'tagNames' | 'billable'> & { links?: readonly ImportLink[] },
  start: ReadTime,
  end: ReadTime,
  messages: TimeMessages,
  written?: { start: string; end: string },
): ReadRow {
  let errors: string[] | null = null
  if (start === undefined) errors = withProblem(errors, n, messages.missingStart)
  else if (start === null) errors = withProblem(errors, n, messages.invalidStart)
  else if (!inEntryRange(start)) errors = withProblem(errors, n, `${messages.startLabel} ${RANGE_TEXT}`)
  if (end === null) errors = withProblem(errors, n, messages.invalidEnd)
  else if (end === undefined) {
    if (typeof start === 'number' && messages.missingEnd) errors = withProblem(errors, n, messages.missingEnd)
  } else {
    // An end at the start is an entry of 0 s, which the app stores (a tracker's row without an end, a
    // timer stopped where it started) and exports: it is read back as one.
    if (typeof start === 'number' && end < start) errors = withProblem(errors, n, messages.endNotAfter)
    else if (!inEntryRange(end)) errors = withProblem(errors, n, `${messages.endLabel} ${RANGE_TEXT}`)
  }
  for (const text of lengthProblems(fields.description, fields.projectName, fields.tagNames)) errors = withProblem(errors, n, text)
  const entry = {
    description: fields.description,
    projectName: fields.projectName,
    tagNames: fields.tagNames,
    billable: fields.billable,
    startTime: typeof start === 'number' ? instantText(start, written?.start) : '',
    endTime: typeof end === 'number' ? instantText(end, written?.end) : null,
    links: fields.links && fields.links.length > 0 ? fields.links : NONE,
    errors: errors ?? NONE,
    valid: errors === null,
  }
  return { entry, start: typeof start === 'number' ? start : null, end: typeof end === 'number' ? end : null }
}

/**
 * An instant as ISO UTC text: the written text itself when it already is that form (as the own export
 * writes it), which spares a 100,000-row file 200,000 conversions.
 */
function instantText(time: number, written = ''): string {
  const canonical = written.length === 24 && written.charCodeAt(10) === 84 && written.charCodeAt(19) === 46 && written.charCodeAt(23) === 90
  return canonical ? written : new Date(time).toISOString()
}

/** A written start or end: undefined when empty, null when not an ISO 8601 date-time. */
function writtenTime(text: string): ReadTime {
  return text === '' ? undefined : isoInstant(text)
}

const UNCLOSED_QUOTE = 'A quote opened in this row is never closed'

/** The row read with one more error, before its others: a quote in it never closes. */
function withUnclosedQuote({ entry, start, end }: ReadRow, n: number): ReadRow {
  return { entry: { ...entry, errors: [`Row ${n}: ${UNCLOSED_QUOTE}`, ...entry.errors], valid: false }, start, end }
}

/**
 * The table's rows (those `keep` takes) read in one pass; a row is found again by the offset it begins
 * at. `readRow` gets the row's index among those kept; the row number of its messages is that plus 2.
 */
function readRows(table: Table, readRow: (row: readonly string[], index: number) => ReadRow, keep?: (row: readonly string[]) => boolean): ImportRows {
  const read = (row: readonly string[], index: number, unclosedQuote: boolean) => (unclosedQuote ? withUnclosedQuote(readRow(row, index), index + 2) : readRow(row, index))
  const pass = new ImportRowsPass()
  const starts: number[] = []
  table.eachRow((row, at, unclosedQuote) => {
    if (keep && !keep(row)) return
    pass.add(read(row, starts.length, unclosedQuote))
    starts.push(at)
  })
  return pass.finish((index) => {
    const { row, unclosedQuote } = table.rowAt(starts[index]!)
    return read(row, index, unclosedQuote).entry
  })
}

/**
 * A row's end: the written one, or else its start plus a duration of whole seconds (as the own export
 * writes it), so that a file that gives only a start and a duration keeps its time.
 */
function endOrDuration(start: ReadTime, end: ReadTime, duration: unknown): ReadTime {
  if (end !== undefined || typeof start !== 'number') return end
  const text = typeof duration === 'number' ? String(duration) : typeof duration === 'string' ? duration.trim() : ''
  return /^\d+(\.\d+)?$/.test(text) ? start + Math.round(Number(text) * 1000) : undefined
}

function readGeneric(table: Table): ImportRows {
  const startColumn = table.has('starttime') ? 'starttime' : table.has('start_time') ? 'start_time' : null
  if (!startColumn) throw new Error('CSV must have a "startTime" column.')
  // The texts the own export guarded against spreadsheets read back as they were.
  const description = table.column('description', unguardFormula)
  const project = table.column('project', unguardFormula)
  const tags = table.column('tags', unguardFormula)
  const billable = table.column('billable')
  const start = table.column(startColumn)
  const end = table.column(table.has('endtime') ? 'endtime' : 'end_time')
  const duration = table.column('duration')
  return readRows(table, (row, index) => {
    const billableCell = billable(row)
    const fields = {
      description: description(row),
      projectName: project(row) || null,
      tagNames: splitNames(tags(row), ';'),
      billable: billableCell === '' || billableCell.toLowerCase() !== 'false',
    }
    const written = { start: start(row), end: end(row) }
    const startTime = writtenTime(written.start)
    return rowEntry(index + 2, fields, startTime, endOrDuration(startTime, writtenTime(written.end), duration(row)), ISO_MESSAGES, written)
  })
}

/** What differs between the two trackers' exports. */
interface TrackerDialect {
  /** The characters that separate tag names. */
  tagSeparators: string
  /** The instant of a date and a time cell, or null when unreadable. */
  instant(date: string, time: string): number | null
  messages: TimeMessages
}

const TRACKER_MESSAGES = {
  invalidEnd: 'Invalid end date/time',
  endNotAfter: 'End time must be after start time',
  startLabel: 'Start date/time',
  endLabel: 'End date/time',
}

const toggl: TrackerDialect = {
  tagSeparators: ',',
  instant: localDateTimeInstant,
  messages: { ...TRACKER_MESSAGES, missingStart: 'Missing start date/time', invalidStart: 'Invalid start date/time' },
}

function clockify(table: Table, chosen: DateOrder | null): TrackerDialect {
  const dates: string[] = []
  if (!chosen) {
    const startDate = table.column('start date')
    const endDate = table.column('end date')
    table.eachRow((row) => {
      const start = startDate(row)
      const end = endDate(row)
      if (start) dates.push(start)
      if (end) dates.push(end)
    })
  }
  const order = chosen ?? detectDateOrder(dates)
  const message = 'Missing or invalid start date/time'
  return {
    tagSeparators: ',;',
    instant: (date, time) => clockifyInstant(date, time, order),
    messages: { ...TRACKER_MESSAGES, missingStart: message, invalidStart: message },
  }
}

function readTracker(table: Table, dialect: TrackerDialect): ImportRows {
  const startDate = table.column('start date')
  const startClock = table.column('start time')
  const endDate = table.column('end date')
  const endClock = table.column('end time')
  const task = table.column('task')
  const description = table.column('description')
  const project = table.column('project')
  const tags = table.column('tags')
  const billable = table.column('billable')
  const filled = (row: readonly string[]) => row.some((cell) => cell.trim() !== '')
  const readRow = (row: readonly string[], index: number) => {
    const sd = startDate(row)
    const st = startClock(row)
    const ed = endDate(row)
    const et = endClock(row)
    const taskText = task(row)
    const descriptionText = description(row)
    const fields = {
      description: taskText && descriptionText ? `${taskText} - ${descriptionText}` : taskText || descriptionText,
      projectName: project(row) || null,
      tagNames: splitNames(tags(row), dialect.tagSeparators),
      billable: billable(row).toLowerCase() === 'yes',
    }
    const start = sd && st ? dialect.instant(sd, st) : undefined
    const end = ed && et ? dialect.instant(ed, et) : undefined
    return rowEntry(index + 2, fields, start, end, dialect.messages)
  }
  return readRows(table, readRow, filled)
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

function readJson(source: string): ImportRows {
  let data: unknown
  try {
    data = JSON.parse(source)
  } catch {
    throw new Error('Invalid JSON file.')
  }
  if (!Array.isArray(data)) throw new Error('JSON file must contain an array of entries.')
  const items = data as unknown[]
  const readRow = (item: unknown, index: number): ReadRow => {
    const record = (typeof item === 'object' && item !== null ? item : {}) as Record<string, unknown>
    const fields = {
      description: text(record.description),
      projectName: text(record.project).trim() || null,
      tagNames: Array.isArray(record.tags) ? (record.tags as unknown[]).map(text).map((t) => t.trim()).filter(Boolean) : [],
      billable: record.billable !== false,
      links: readLinks(record.links),
    }
    const written = { start: text(record.startTime), end: text(record.endTime) }
    const startTime = writtenTime(written.start)
    return rowEntry(index + 1, fields, startTime, endOrDuration(startTime, writtenTime(written.end), record.duration), ISO_MESSAGES, written)
  }
  const pass = new ImportRowsPass()
  items.forEach((item, index) => pass.add(readRow(item, index)))
  return pass.finish((index) => readRow(items[index], index).entry)
}

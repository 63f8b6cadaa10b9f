// The CSV and JSON texts of exported entries. The JSON file is what the import reads back with links;
// the CSV file is read back by the import's generic reader.
import { entrySeconds } from '../../core/entry-seconds'
import { nextTask } from '../../core/next-task'
import type { TimeEntry } from '../../core/time-entry-types'
import { guardFormula } from './spreadsheet-guard'

export const CSV_COLUMNS = ['description', 'project', 'tags', 'billable', 'startTime', 'endTime', 'duration', 'issues'] as const


/**
 * A field as it is, or quoted with inner quotes doubled when it holds a comma, a quote, a line feed or a
 * carriage return (a bare carriage return also ends a row in spreadsheets). A text that a spreadsheet
 * would run as a formula gets a leading single quote (see spreadsheet-guard), so that it is shown as
 * text; the JSON file keeps every text exact.
 */
export function csvField(value: string): string {
  const inert = guardFormula(value)
  return /[",\n\r]/.test(inert) ? `"${inert.replace(/"/g, '""')}"` : inert
}

const tagNames = (entry: TimeEntry) => (entry.timeEntryTags ?? []).map(({ tag }) => tag?.name ?? '')

export function entriesCsv(entries: readonly TimeEntry[]): string {
  return [CSV_COLUMNS.join(','), ...csvRows(entries)].join('\n')
}

function csvRows(entries: readonly TimeEntry[]): string[] {
  return entries.map((entry) => {
    const seconds = entrySeconds(entry)
    return [
      entry.description ?? '',
      entry.project?.name ?? '',
      tagNames(entry).join('; '),
      entry.billable === true ? 'true' : 'false',
      entry.startTime,
      entry.endTime ?? '',
      seconds === null ? '' : String(seconds),
      (entry.links ?? []).map((link) => link.externalIssueKey).join('; '),
    ]
      .map(csvField)
      .join(',')
  })
}

export function entriesJson(entries: readonly TimeEntry[]): string {
  return JSON.stringify(jsonRecords(entries), null, 2)
}

function jsonRecords(entries: readonly TimeEntry[]) {
  return entries.map((entry) => ({
    description: entry.description ?? '',
    project: entry.project?.name ?? null,
    tags: tagNames(entry),
    // A flag the service left out stays out.
    ...(entry.billable === undefined ? {} : { billable: entry.billable }),
    startTime: entry.startTime,
    endTime: entry.endTime ?? null,
    duration: entrySeconds(entry),
    links: (entry.links ?? []).map((link) => ({
      integrationId: link.integrationId,
      instanceId: link.instanceId,
      externalIssueId: link.externalIssueId,
      externalIssueKey: link.externalIssueKey,
      externalIssueTitle: link.externalIssueTitle,
      externalIssueUrl: link.externalIssueUrl,
      externalProjectName: link.externalProjectName ?? null,
      activityId: link.activityId ?? null,
    })),
  }))
}

/** Entries made into text per task while a file is built: about 20 ms each on the test machine. */
export const EXPORT_SLICE = 2_000

/** Each slice's part of a text, a task at a time, so that the page draws and answers input in between. */
async function inSlices(entries: readonly TimeEntry[], part: (slice: readonly TimeEntry[]) => string): Promise<string[]> {
  const parts: string[] = []
  for (let i = 0; i < entries.length; i += EXPORT_SLICE) {
    if (i > 0) await nextTask()
    parts.push(part(entries.slice(i, i + EXPORT_SLICE)))
  }
  return parts
}

/** `entriesCsv`, built a slice of entries per task. */
export async function entriesCsvInSlices(entries: readonly TimeEntry[]): Promise<string> {
  const rows = await inSlices(entries, (slice) => csvRows(slice).join('\n'))
  return [CSV_COLUMNS.join(','), ...rows].join('\n')
}

/**
 * `entriesJson`, built a slice of entries per task: each slice is written as the whole list's indented array
 * and its records are taken from between the brackets, so that the text is exactly the whole list's.
 */
export async function entriesJsonInSlices(entries: readonly TimeEntry[]): Promise<string> {
  if (entries.length === 0) return entriesJson(entries)
  const records = await inSlices(entries, (slice) => JSON.stringify(jsonRecords(slice), null, 2).slice('[\n'.length, -'\n]'.length))
  return `[\n${records.join(',\n')}\n]`
}

// The CSV and JSON texts of exported entries. The JSON file is what the import reads back with links;
// the CSV file is read back by the import's generic reader.
import { entrySeconds } from '../../core/entry-seconds'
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
  const rows = entries.map((entry) => {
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
  return [CSV_COLUMNS.join(','), ...rows].join('\n')
}

export function entriesJson(entries: readonly TimeEntry[]): string {
  const records = entries.map((entry) => ({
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
  return JSON.stringify(records, null, 2)
}

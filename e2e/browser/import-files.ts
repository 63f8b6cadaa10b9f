// Small import files for the browser tests: the own CSV export shape written from entries, and the two
// trackers' export shapes with the columns their readers use.

export interface ExportedEntry {
  description: string
  project: { name: string } | null
  timeEntryTags: Array<{ tag: { name: string } }>
  billable: boolean
  startTime: string
  endTime: string | null
}

function csvField(value: string): string {
  return /[",\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value
}

/** Entries as the reports' CSV export writes them: eight columns, LF between lines, none at the end. */
export function ownExportCsv(entries: readonly ExportedEntry[]): string {
  const header = 'description,project,tags,billable,startTime,endTime,duration,issues'
  const lines = entries.map((entry) => {
    const duration = entry.endTime === null ? '' : String(Math.floor((Date.parse(entry.endTime) - Date.parse(entry.startTime)) / 1000))
    return [
      entry.description,
      entry.project?.name ?? '',
      entry.timeEntryTags.map((t) => t.tag.name).join('; '),
      entry.billable ? 'true' : 'false',
      entry.startTime,
      entry.endTime ?? '',
      duration,
      '',
    ].map(csvField).join(',')
  })
  return [header, ...lines].join('\n')
}

/** A "Detailed" export of the first tracker: ISO dates, 24-hour times, tags split at commas. */
export const trackerOneCsv = [
  'User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags',
  'Ada,ada@example.test,Acme,website,Design,Landing page,Yes,2026-11-02,09:00:00,2026-11-02,10:30:00,01:30:00,"design, research"',
  'Ada,ada@example.test,,Mobile App,,Push notifications,No,2026-11-03,14:00:00,2026-11-03,14:45:00,00:45:00,',
].join('\r\n')

/** The second tracker's export: day-first dates, 12-hour times, tags split at semicolons; one row without a start. */
export const trackerTwoCsv = [
  'Project,Client,Description,Task,User,Email,Tags,Billable,Start Date,Start Time,End Date,End Time,Duration (h),Duration (decimal)',
  'Support,,Ticket triage,,Ada,ada@example.test,research; meeting,Yes,25/11/2026,12:30:00 PM,25/11/2026,01:15:00 PM,00:45:00,0.75',
  'Support,,Call,,Ada,ada@example.test,meeting,No,26/11/2026,09:00:00 AM,26/11/2026,09:20:00 AM,00:20:00,0.33',
  'Support,,Lost row,,Ada,ada@example.test,,No,,,,,,',
].join('\n')

/**
 * A generic CSV of about `bytes` bytes (rows of about 110), one entry a minute from 2026-01-05 on,
 * as a large export of the own app would look; answers the text and its number of rows.
 */
export function largeCsv(bytes: number): { text: string; rows: number } {
  const lines = ['description,project,tags,billable,startTime,endTime']
  let size = lines[0]!.length
  const first = Date.UTC(2026, 0, 5, 8)
  for (let i = 0; size < bytes; i++) {
    const start = new Date(first + i * 60_000).toISOString()
    const end = new Date(first + i * 60_000 + 45_000).toISOString()
    const line = `Work item ${i} on the website,Project ${i % 20},tag-${i % 5}; tag-${i % 7},${i % 3 ? 'true' : 'false'},${start},${end}`
    lines.push(line)
    size += line.length + 1
  }
  return { text: lines.join('\n'), rows: lines.length - 1 }
}

/**
 * A generic CSV of `rows` rows, one entry a minute from 2026-02-02 on, described "Row <n>"; every
 * `invalidEvery`th row has an unreadable start. Answers the text and its number of valid rows.
 */
export function numberedCsv(rows: number, invalidEvery: number): { text: string; valid: number } {
  const lines = ['description,startTime,endTime']
  const first = Date.UTC(2026, 1, 2, 8)
  let valid = 0
  for (let i = 1; i <= rows; i++) {
    const invalid = i % invalidEvery === 0
    if (!invalid) valid++
    const start = invalid ? 'soon' : new Date(first + i * 60_000).toISOString()
    lines.push(`Row ${i},${start},${new Date(first + i * 60_000 + 30_000).toISOString()}`)
  }
  return { text: lines.join('\n'), valid }
}

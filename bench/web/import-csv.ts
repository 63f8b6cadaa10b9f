// How long the import page takes to tokenize and read a 100,000-row CSV file of about 10 MB, in each
// of the generic and first tracker's shapes. Prints figures; asserts nothing. Run: npx tsx bench/web/import-csv.ts
import { parseCsv } from '../../web/reports/import/csv'
import { readImportFile } from '../../web/reports/import/readers'
import { timeRuns } from './measure'

const ROWS = 100_000
const descriptions = ['Code review', 'Standup, daily', 'Design "hero" section', 'Support\nticket', 'Planning', 'Writing docs']

function genericFile(): string {
  const lines = ['description,project,tags,billable,startTime,endTime,duration,issues']
  let start = Date.UTC(2020, 0, 1, 8)
  for (let i = 0; i < ROWS; i++) {
    const end = start + (15 + (i % 90)) * 60_000
    const description = descriptions[i % descriptions.length]!
    const quoted = /[",\n]/.test(description) ? `"${description.replace(/"/g, '""')}"` : description
    lines.push(
      [quoted, `Project ${i % 40}`, `tag-${i % 7}; tag-${i % 11}`, i % 3 ? 'true' : 'false', new Date(start).toISOString(), new Date(end).toISOString(), String((end - start) / 1000), i % 5 ? '' : `#${i}`].join(','),
    )
    start = end + 5 * 60_000
  }
  return lines.join('\n')
}

function trackerFile(): string {
  const lines = ['User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags']
  let start = Date.UTC(2020, 0, 1, 8)
  for (let i = 0; i < ROWS; i++) {
    const end = start + (15 + (i % 90)) * 60_000
    const [sd, st] = new Date(start).toISOString().slice(0, 19).split('T')
    const [ed, et] = new Date(end).toISOString().slice(0, 19).split('T')
    lines.push(['Ada Lovelace', 'ada@example.test', `Client ${i % 9}`, `Project ${i % 40}`, `Task ${i % 13}`, `Work item number ${i}`, i % 2 ? 'Yes' : 'No', sd, st, ed, et, '00:30:00', `"tag-${i % 7}, tag-${i % 11}"`].join(','))
    start = end + 5 * 60_000
  }
  return lines.join('\n')
}

function measure(label: string, runs: number, work: () => void): void {
  const times = timeRuns(runs, work, 2)
  console.log(`${label}: median ${times[Math.floor(runs / 2)]!.toFixed(1)} ms, worst ${times[runs - 1]!.toFixed(1)} ms`)
}

for (const [name, text] of [['generic', genericFile()], ['tracker', trackerFile()]] as const) {
  console.log(`${name} file: ${ROWS} rows, ${(text.length / 1048576).toFixed(1)} MB`)
  // A floor to judge the others by on a busy machine: no quotes handled at all.
  measure(`  split at line feeds and commas`, 7, () => text.split('\n').map((line) => line.split(',')))
  measure(`  parseCsv`, 7, () => parseCsv(text))
  measure(`  parseCsv and read`, 7, () => readImportFile(`${name}.csv`, text, null))
}

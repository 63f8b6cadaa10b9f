// How long the import page takes from a 100,000-row file's text (about 10 MB) to the mapping step's
// data: tokenizing, reading (with the figures), the proposed mappings and the first preview page, in the generic and first tracker's
// CSV shapes and as JSON. Prints figures; asserts nothing. Run: npx tsx bench/web/import-csv.ts
import { eachCsvRow } from '../../web/reports/import/csv'
import { autoMap, unconfiguredInstanceIds } from '../../web/reports/import/mapping'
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

function jsonFile(): string {
  const entries = []
  let start = Date.UTC(2020, 0, 1, 8)
  for (let i = 0; i < ROWS; i++) {
    const end = start + (15 + (i % 90)) * 60_000
    entries.push({ description: descriptions[i % descriptions.length], project: `Project ${i % 40}`, tags: [`tag-${i % 7}`, `tag-${i % 11}`], billable: i % 3 !== 0, startTime: new Date(start).toISOString(), endTime: new Date(end).toISOString(), duration: (end - start) / 1000 })
    start = end + 5 * 60_000
  }
  return JSON.stringify(entries)
}

// The workspace the names are matched against: half of the file's projects and tags exist.
const projects = Array.from({ length: 20 }, (_, i) => ({ id: `p${i}`, name: `project ${i}` }))
const tags = Array.from({ length: 5 }, (_, i) => ({ id: `t${i}`, name: `TAG-${i}` }))

/** What "Next" computes before the mapping step shows. */
function toMappingStep(name: string, text: string) {
  const rows = readImportFile(name, text, null)
  const { projectNames, tagNames, instanceIds } = rows.overview
  return {
    projectMappings: autoMap(projectNames, projects),
    tagMappings: autoMap(tagNames, tags),
    unconfigured: unconfiguredInstanceIds(instanceIds, new Set()),
    firstPage: Array.from({ length: 50 }, (_, index) => rows.entry(index)),
  }
}

function measure(label: string, runs: number, work: () => void): void {
  const times = timeRuns(runs, work, 2)
  // The best run is the steadiest figure on a machine busy with other work.
  console.log(`${label}: best ${times[0]!.toFixed(1)} ms, median ${times[Math.floor(runs / 2)]!.toFixed(1)} ms, worst ${times[runs - 1]!.toFixed(1)} ms`)
}

for (const [name, text] of [['generic.csv', genericFile()], ['tracker.csv', trackerFile()], ['export.json', jsonFile()]] as const) {
  console.log(`${name}: ${ROWS} rows, ${(text.length / 1048576).toFixed(1)} MB`)
  // A floor to judge the others by on a busy machine: no quotes handled at all.
  measure(`  split at line feeds and commas`, 7, () => text.split('\n').map((line) => line.split(',')))
  if (name.endsWith('.csv')) measure(`  tokenize`, 7, () => eachCsvRow(text, 0, () => {}))
  measure(`  read`, 7, () => readImportFile(name, text, null))
  measure(`  read, then make every entry (as an import does)`, 7, () => readImportFile(name, text, null).entries())
  measure(`  text to the mapping step's data`, 7, () => toMappingStep(name, text))
}

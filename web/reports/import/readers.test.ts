import { describe, expect, it } from 'vitest'
import { readImportFile } from './readers'
import { entriesCsv } from '../export/entry-export-format'
import { entryAt } from '../../core/testing/entries'
import { importRows } from './testing'

function read(name: string, text: string, order: 'dmy' | 'mdy' | null = null) {
  let format: string | null = null
  const rows = readImportFile(name, text, order, (kind) => (format = kind))
  return { format, rows, entries: rows.entries() }
}
const errorsOf = (name: string, text: string) => read(name, text).entries.map((e) => e.errors)

const GENERIC_HEADER = 'description,project,tags,billable,startTime,endTime,duration,issues'
const TOGGL_HEADER = 'User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags'
const CLOCKIFY_HEADER = 'Project,Client,Description,Task,User,Tags,Billable,Start Date,Start Time,End Date,End Time,Duration (h),Duration (decimal)'

describe('readImportFile', () => {
  it.each([
    ['entries.txt', 'a,b', 'Unsupported file format. Please use .csv or .json files.'],
    ['entries', 'a,b', 'Unsupported file format. Please use .csv or .json files.'],
    ['entries.csv', '', 'CSV file is empty or has no data rows.'],
    ['entries.csv', `${GENERIC_HEADER}\n`, 'CSV file is empty or has no data rows.'],
    ['entries.csv', 'description,project\nWork,Site', 'CSV must have a "startTime" column.'],
    ['entries.json', '{"entries": [', 'Invalid JSON file.'],
    ['entries.json', '{"entries": []}', 'JSON file must contain an array of entries.'],
  ])('%s holding %j fails with %j', (name, text, message) => {
    expect(() => read(name, text)).toThrow(message)
  })

  it('tells the kind before its reader fails', () => {
    let format: string | null = null
    expect(() => readImportFile('a.csv', 'description\nx', null, (kind) => (format = kind))).toThrow()
    expect(format).toBe('csv-generic')
  })

  it.each([
    ['entries.CSV', `${GENERIC_HEADER}\nx,,,,2024-03-01T09:00:00Z,,,`, 'csv-generic'],
    ['a.b.csv', `\uFEFF${TOGGL_HEADER}\n,,,,,x,No,2024-03-01,09:00:00,,,,`, 'csv-toggl'],
    ['export.csv', `${CLOCKIFY_HEADER}\n,,x,,,,No,01/03/2024,09:00:00,,,,`, 'csv-clockify'],
    ['export.Json', '[]', 'json'],
  ])('%s is read as %s', (name, text, format) => {
    expect(read(name, text).format).toBe(format)
  })
})

describe('generic reader', () => {
  it('reads the own export, ignoring its issues column and its duration where an end is written', () => {
    const file = [
      GENERIC_HEADER,
      '"Review, ""final""",Acme Site,design; client ;,false,2024-03-01T09:00:00.000Z,2024-03-01T10:30:00.000Z,60,#12; #13',
      'Standup,,,true,2024-03-02T08:00:00.000Z,,,',
    ].join('\r\n')
    expect(read('time-entries.csv', file).entries).toEqual([
      {
        description: 'Review, "final"',
        projectName: 'Acme Site',
        tagNames: ['design', 'client'],
        billable: false,
        startTime: '2024-03-01T09:00:00.000Z',
        endTime: '2024-03-01T10:30:00.000Z',
        links: [],
        errors: [],
        valid: true,
      },
      {
        description: 'Standup',
        projectName: null,
        tagNames: [],
        billable: true,
        startTime: '2024-03-02T08:00:00.000Z',
        endTime: null,
        links: [],
        // A timer running at the export has no end yet: nothing to import.
        errors: ['Row 3: Missing endTime'],
        valid: false,
      },
    ])
  })

  it.each([
    ['', true],
    ['true', true],
    ['FALSE', false],
    ['no', true],
  ])('billable %j reads as %s', (cell, billable) => {
    expect(read('a.csv', `startTime,billable\n2024-03-01T09:00:00Z,${cell}`).entries[0]!.billable).toBe(billable)
  })

  it('takes start_time and end_time when the camel-case columns are missing, as instants', () => {
    const [entry] = read('a.csv', 'start_time,end_time\n 2024-03-01T09:00 , 2024-03-01T10:00+01:00 ').entries
    expect(entry).toMatchObject({ startTime: '2024-03-01T09:00:00.000Z', endTime: '2024-03-01T09:00:00.000Z', valid: true })
  })

  it.each([
    ['2024-03-01T09:00:00+05:30', '2024-03-01T03:30:00.000Z'],
    ['2024-03-01T09:00:00.5-0800', '2024-03-01T17:00:00.500Z'],
    ['2024-03-01T09:00', '2024-03-01T09:00:00.000Z'],
    ['2024-03-01t09:00:00.000z', '2024-03-01T09:00:00.000Z'],
    ['2024-03-01T09:00:00.1234', '2024-03-01T09:00:00.123Z'],
  ])('sends the start %j as the instant %j', (written, instant) => {
    expect(read('a.csv', `startTime\n${written}`).entries[0]!.startTime).toBe(instant)
  })

  it.each([
    ['a blank line in the middle', 'startTime,endTime\n2024-03-01T09:00:00Z,2024-03-01T10:00:00Z\n\n2024-03-01T09:00:00Z,2024-03-01T10:00:00Z', [[], ['Row 3: Missing startTime'], []]],
    ['an unreadable start', 'startTime,endTime\nyesterday,', [['Row 2: Invalid startTime']]],
    ['an unreadable end', 'startTime,endTime\n2024-03-01T09:00:00Z,soon', [['Row 2: Invalid endTime']]],
    ['both unreadable', 'startTime,endTime\n1 March,2 March', [['Row 2: Invalid startTime', 'Row 2: Invalid endTime']]],
    ['an end equal to the start (an entry of 0 s)', 'startTime,endTime\n2024-03-01T09:00:00Z,2024-03-01T09:00:00Z', [[]]],
    ['an end before the start', 'startTime,endTime\n2024-03-01T09:00:00Z,2024-03-01T08:00:00Z', [['Row 2: endTime must be after startTime']]],
    ['a missing start with an end', 'startTime,endTime\n,2024-03-01T08:00:00Z', [['Row 2: Missing startTime']]],
  ])('%s', (_case, text, errors) => {
    expect(errorsOf('a.csv', text)).toEqual(errors)
  })

  it('keeps no start it cannot read', () => {
    expect(read('a.csv', 'startTime\nnext week').entries[0]!.startTime).toBe('')
  })
})

describe('what the service would refuse', () => {
  const long = (n: number) => 'x'.repeat(n)
  it.each([
    ['a start in 2150', 'startTime,duration\n2150-03-01T09:00:00Z,60', ['Row 2: startTime must lie between 1970 and 2100', 'Row 2: endTime must lie between 1970 and 2100']],
    ['a start before 1970', 'startTime,duration\n1969-12-31T23:59:59Z,60', ['Row 2: startTime must lie between 1970 and 2100']],
    ['an end after 2100', 'startTime,endTime\n2099-12-31T23:00:00Z,2100-01-01T00:00:01Z', ['Row 2: endTime must lie between 1970 and 2100']],
    ['the first moment of 2100', 'startTime,endTime\n2099-12-31T23:00:00Z,2100-01-01T00:00:00Z', []],
    ['a description of 3001 characters', `description,startTime,duration\n${long(3001)},2024-03-01T09:00:00Z,60`, ['Row 2: Description is longer than 3000 characters']],
    ['a description of 3000 characters', `description,startTime,duration\n${long(3000)},2024-03-01T09:00:00Z,60`, []],
    ['a project name of 201 characters', `project,startTime,duration\n${long(201)},2024-03-01T09:00:00Z,60`, ['Row 2: Project name is longer than 200 characters']],
    ['a tag name of 101 characters', `tags,startTime,duration\nok;${long(101)},2024-03-01T09:00:00Z,60`, ['Row 2: Tag name is longer than 100 characters']],
  ])('names %s with its row', (_case, text, errors) => {
    expect(errorsOf('a.csv', `${text}\n`)).toEqual([errors])
  })

  it.each([
    ['Toggl', `${TOGGL_HEADER}\n,,,,,x,No,2024-03-01,09:00:00,,,,\n,,,,,y,No,2150-03-01,09:00:00,,,,`, 'Row 3: Start date/time must lie between 1970 and 2100'],
    ['JSON', JSON.stringify([{ startTime: '2024-03-01T09:00:00Z', duration: 60 }, { startTime: '2150-03-01T09:00:00Z', endTime: '2150-03-01T10:00:00Z' }]), 'Row 2: startTime must lie between 1970 and 2100'],
  ])('the %s reader refuses a year-2150 row by its number', (_kind, text, message) => {
    const name = text.startsWith('[') ? 'e.json' : 't.csv'
    // The first message of each row: the start's.
    expect(read(name, text).entries.map((e) => e.errors[0] ?? null)).toEqual([null, message])
  })
})

describe('Toggl reader', () => {
  const row = (cells: Partial<Record<'task' | 'description' | 'project' | 'billable' | 'sd' | 'st' | 'ed' | 'et' | 'tags', string>>) =>
    ['Ada', 'ada@example.test', '', cells.project ?? '', cells.task ?? '', cells.description ?? '', cells.billable ?? 'No',
      cells.sd ?? '2024-03-01', cells.st ?? '09:00:00', cells.ed ?? '2024-03-01', cells.et ?? '10:00:00', '01:00:00', cells.tags ?? ''].join(',')

  it('reads a row as a local date-time written in UTC, with its project, tags and billable flag', () => {
    const file = `${TOGGL_HEADER}\n${row({ task: 'Design', description: 'Review', project: 'Site', billable: 'YES', tags: '"a, b,"' })}\n`
    expect(read('toggl.csv', file).entries).toEqual([
      {
        description: 'Design - Review',
        projectName: 'Site',
        tagNames: ['a', 'b'],
        billable: true,
        startTime: '2024-03-01T09:00:00.000Z',
        endTime: '2024-03-01T10:00:00.000Z',
        links: [],
        errors: [],
        valid: true,
      },
    ])
  })

  it.each([
    [{ task: 'Design' }, 'Design'],
    [{ description: 'Review' }, 'Review'],
    [{}, ''],
  ])('task and description %j give %j', (cells, description) => {
    expect(read('t.csv', `${TOGGL_HEADER}\n${row(cells)}`).entries[0]!.description).toBe(description)
  })

  it('skips empty rows and counts only the others', () => {
    const file = `${TOGGL_HEADER}\n,,,,,,,,,,,,\n${row({ sd: '' })}\n  ,\n${row({ st: 'noon' })}`
    expect(errorsOf('t.csv', file)).toEqual([['Row 2: Missing start date/time'], ['Row 3: Invalid start date/time']])
  })

  it('a file of only empty rows yields no entries', () => {
    expect(read('t.csv', `${TOGGL_HEADER}\n,,,,,,,,,,,,\n`).entries).toEqual([])
  })

  it.each([
    ['an unreadable end', { et: '25:00:00' }, ['Row 2: Invalid end date/time'], null],
    ['an end equal to the start (an entry of 0 s)', { et: '09:00:00' }, [], '2024-03-01T09:00:00.000Z'],
    ['an end before the start', { et: '08:59:59' }, ['Row 2: End time must be after start time'], '2024-03-01T08:59:59.000Z'],
    ['an end without its time', { et: '' }, [], null],
    ['a missing start time', { st: '' }, ['Row 2: Missing start date/time'], '2024-03-01T10:00:00.000Z'],
  ])('%s', (_case, cells, errors, endTime) => {
    const [entry] = read('t.csv', `${TOGGL_HEADER}\n${row(cells)}`).entries
    expect(entry!.errors).toEqual(errors)
    expect(entry!.endTime).toBe(endTime)
  })
})

describe('Clockify reader', () => {
  const file = (...rows: string[][]) => [CLOCKIFY_HEADER, ...rows.map((r) => ['Site', '', ...r].join(','))].join('\n')
  // description, task, user, tags, billable, start date, start time, end date, end time
  const row = (sd: string, st: string, ed = '', et = '', tags = '') => ['Work', '', 'Ada', tags, 'Yes', sd, st, ed, et, '', '']
  const starts = (text: string, order: 'dmy' | 'mdy' | null = null) => read('c.csv', text, order).entries.map((e) => e.startTime)

  it.each([
    [[row('03/04/2024', '09:00:00'), row('25/04/2024', '09:00:00')], ['2024-04-03T09:00:00.000Z', '2024-04-25T09:00:00.000Z']],
    [[row('03/04/2024', '09:00:00'), row('04/25/2024', '09:00:00')], ['2024-03-04T09:00:00.000Z', '2024-04-25T09:00:00.000Z']],
    [[row('03/04/2024', '09:00:00')], ['2024-04-03T09:00:00.000Z']],
    [[row('03/04/2024', '09:00:00', '04/25/2024', '10:00:00')], ['2024-03-04T09:00:00.000Z']],
  ])('detects the date order of %j', (rows, expected) => {
    expect(starts(file(...rows))).toEqual(expected)
  })

  it('takes a chosen date order over the detected one', () => {
    expect(starts(file(row('03/04/2024', '09:00:00')), 'mdy')).toEqual(['2024-03-04T09:00:00.000Z'])
  })

  it('reads 12-hour times, tags split at commas and semicolons', () => {
    const [entry] = read('c.csv', file(row('2024-04-03', '12:30:00 AM', '2024-04-03', '12:05:00 PM', '"a; b,c"'))).entries
    expect(entry).toMatchObject({ startTime: '2024-04-03T00:30:00.000Z', endTime: '2024-04-03T12:05:00.000Z', tagNames: ['a', 'b', 'c'], billable: true, valid: true })
  })

  it.each([
    ['a missing start', row('', '09:00:00'), ['Row 2: Missing or invalid start date/time']],
    ['an unreadable start', row('03/04/2024', '9:30 AM'), ['Row 2: Missing or invalid start date/time']],
    ['an unreadable end', row('03/04/2024', '09:00:00', '03/04/2024', '9:30 AM'), ['Row 2: Invalid end date/time']],
    ['an end before the start', row('03/04/2024', '09:00:00', '03/04/2024', '08:00:00'), ['Row 2: End time must be after start time']],
  ])('%s', (_case, cells, errors) => {
    expect(errorsOf('c.csv', file(cells))).toEqual([errors])
  })
})

describe('JSON reader', () => {
  const link = { integrationId: 'redmine', instanceId: 'in_1', externalIssueId: '12', externalIssueKey: '#12' }
  const one = (record: unknown) => read('e.json', JSON.stringify([record])).entries[0]!

  it.each([
    [null, true],
    [false, false],
    [true, true],
    ['false', true],
    [undefined, true],
  ])('billable %j reads as %s', (billable, expected) => {
    expect(one({ startTime: '2024-03-01T09:00:00Z', billable }).billable).toBe(expected)
  })

  it('reads the own export shape with its links', () => {
    expect(
      one({
        description: 'Fix',
        project: 'Site',
        tags: ['a', ' ', 7],
        billable: true,
        startTime: '2024-03-01T09:00:00.000Z',
        endTime: '2024-03-01T10:00:00.000Z',
        duration: 3600,
        links: [
          { ...link, externalIssueTitle: 'Bug', externalIssueUrl: 'https://t/12', externalProjectName: 'Web', activityId: 9 },
          { ...link, activityId: '9' },
          { ...link, externalIssueKey: undefined },
          { ...link, instanceId: '' },
          'not a link',
        ],
      }),
    ).toEqual({
      description: 'Fix',
      projectName: 'Site',
      tagNames: ['a', '7'],
      billable: true,
      startTime: '2024-03-01T09:00:00.000Z',
      endTime: '2024-03-01T10:00:00.000Z',
      links: [
        { ...link, externalIssueTitle: 'Bug', externalIssueUrl: 'https://t/12', externalProjectName: 'Web', activityId: 9 },
        { ...link, externalIssueTitle: '', externalIssueUrl: '', externalProjectName: null, activityId: null },
      ],
      errors: [],
      valid: true,
    })
  })

  it('trims the project name', () => {
    expect(one({ startTime: '2024-03-01T09:00:00Z', project: '  Design  ' }).projectName).toBe('Design')
  })

  it('defaults what is missing', () => {
    expect(one({ startTime: '2024-03-01T09:00:00Z', project: '', tags: 'a' })).toMatchObject({
      description: '',
      projectName: null,
      tagNames: [],
      endTime: null,
      links: [],
    })
  })

  it.each([
    [{}, ['Row 1: Missing startTime']],
    [{ startTime: '' }, ['Row 1: Missing startTime']],
    [{ startTime: 'Friday' }, ['Row 1: Invalid startTime']],
    [{ startTime: '2024-03-01T09:00:00Z', endTime: 'later' }, ['Row 1: Invalid endTime']],
    [{ startTime: '2024-03-01T09:00:00Z', endTime: '2024-03-01T09:00:00Z' }, []],
    [{ startTime: '2024-03-01T09:00:00Z', endTime: '2024-03-01T08:00:00Z' }, ['Row 1: endTime must be after startTime']],
    [42, ['Row 1: Missing startTime']],
  ])('%j has errors %j', (record, errors) => {
    expect(one(record).errors).toEqual(errors)
  })
})

describe('rows made again when shown or imported', () => {
  const link = (instanceId: string) => ({ integrationId: 'redmine', instanceId, externalIssueId: '1', externalIssueKey: '#1' })
  it.each([
    [
      'generic, with a cell across lines and a blank line',
      'a.csv',
      `${GENERIC_HEADER}\r\n"Two\r\nlines",P1,a;b,true,2024-03-01T09:00:00Z,2024-03-01T10:00:00Z,,\r\n\r\nx,P2,c,false,2024-03-02T09:00:00Z,2024-03-02T09:30:00Z,,\r\n`,
    ],
    [
      'first tracker, empty rows left out',
      't.csv',
      `${TOGGL_HEADER}\n,,,,,,,,,,,,\n,,,P1,,x,Yes,2024-03-01,09:00:00,2024-03-01,10:00:00,,a\n,,,,,,,,,,,,\n,,,P2,,y,No,2024-03-02,,,,,b\n,,,P3,,z,Yes,2024-03-03,09:00:00,2024-03-03,09:15:00,,c`,
    ],
    ['second tracker', 'c.csv', `${CLOCKIFY_HEADER}\nP1,,x,,Ada,a,Yes,13/03/2024,09:00:00 AM,13/03/2024,10:00:00 AM,,\nP2,,y,,Ada,b,No,,,,,,`],
    ['generic, with a quote that never closes', 'a.csv', `description,startTime,endTime\n"open,2024-03-01T09:00:00Z,2024-03-01T10:00:00Z\nnext,2024-03-02T09:00:00Z,2024-03-02T10:00:00Z`],
    [
      'JSON',
      'e.json',
      JSON.stringify([
        { project: 'P1', tags: ['a'], startTime: '2024-03-01T09:00:00Z', endTime: '2024-03-01T10:00:00Z', links: [link('in_a')] },
        { project: 'P2', startTime: 'soon' },
        { project: 'P3', tags: ['b'], startTime: '2024-03-02T09:00:00Z', endTime: '2024-03-02T09:10:00Z', links: [link('in_b')] },
      ]),
    ],
  ])('%s: the entries made again add up to what the reading pass found', (_case, name, text) => {
    const rows = readImportFile(name, text, null)
    expect(rows.count).toBeGreaterThan(1)
    expect(importRows(rows.entries()).overview).toEqual(rows.overview)
  })
})

describe('the own CSV export read back', () => {
  // Texts that a spreadsheet would run as formulas, which the export guards with a leading quote.
  const names = ['=1+1', '-Internal', '@home', '=cmd', '+1', '\tTabbed', "'-quoted already", "'plain", 'plain']
  it.each(names)('%j comes back as it was, as description, project and tag', (name) => {
    const entry = {
      ...entryAt(new Date(Date.UTC(2024, 2, 1, 9)), 60),
      description: name,
      project: { id: 'p1', name, color: '#000000', clientId: null },
      timeEntryTags: [{ tag: { id: 't1', name, color: '#000000' } }, { tag: { id: 't2', name: `${name} 2`, color: '#000000' } }],
    }
    const [read] = readImportFile('time-entries.csv', entriesCsv([entry]), null).entries()
    // Cells are trimmed, so a tab at the start of a name cannot come back.
    const kept = name.trim()
    expect(read).toMatchObject({ description: kept, projectName: kept, tagNames: [kept, `${kept} 2`], valid: true })
  })

  it.each([
    ["'=1+1", '=1+1'],
    ["''=1", "'=1"],
    ["'hello", "'hello"],
    ["'", "'"],
    ["a'=1", "a'=1"],
  ])('the generic reader reads the cell %j as %j', (cell, text) => {
    expect(read('a.csv', `description,startTime,endTime\n${cell},2024-03-01T09:00:00Z,2024-03-01T10:00:00Z`).entries[0]!.description).toBe(text)
  })

  it("leaves another tracker's quotes alone", () => {
    const file = `${TOGGL_HEADER}\n,,,'=Site,,'=x,No,2024-03-01,09:00:00,2024-03-01,10:00:00,,'-a`
    expect(read('t.csv', file).entries[0]).toMatchObject({ description: "'=x", projectName: "'=Site", tagNames: ["'-a"] })
  })
})

describe('a quote that never closes', () => {
  it('is named at the row where it opens, and the rows after it are read', () => {
    const file = [
      'description,startTime,endTime',
      'a,2024-03-01T09:00:00Z,2024-03-01T10:00:00Z',
      '"b, 2024-03-01T11:00:00Z,2024-03-01T12:00:00Z',
      'c,2024-03-01T13:00:00Z,2024-03-01T14:00:00Z',
      'd,2024-03-01T15:00:00Z,2024-03-01T16:00:00Z',
    ].join('\n')
    const { entries, rows } = read('a.csv', file)
    expect(entries.map((e) => [e.description, e.errors])).toEqual([
      ['a', []],
      ['"b', ['Row 3: A quote opened in this row is never closed']],
      ['c', []],
      ['d', []],
    ])
    expect(rows.overview.figures.validCount).toBe(3)
  })
})

describe('a start without an end', () => {
  const start = '2024-03-01T09:00:00Z'
  it.each([
    ['generic, with a duration', 'a.csv', `startTime,endTime,duration\n${start},,90`, { endTime: '2024-03-01T09:01:30.000Z', errors: [] }],
    ['generic, without a duration', 'a.csv', `startTime,endTime,duration\n${start},,`, { endTime: null, errors: ['Row 2: Missing endTime'] }],
    ['generic, without the column', 'a.csv', `startTime\n${start}`, { endTime: null, errors: ['Row 2: Missing endTime'] }],
    ['generic, with an unreadable duration', 'a.csv', `startTime,duration\n${start},1:30`, { endTime: null, errors: ['Row 2: Missing endTime'] }],
    ['generic, with a duration of 0', 'a.csv', `startTime,duration\n${start},0`, { endTime: '2024-03-01T09:00:00.000Z', errors: [] }],
    ['generic, whose end wins over its duration', 'a.csv', `startTime,endTime,duration\n${start},2024-03-01T10:00:00Z,90`, { endTime: '2024-03-01T10:00:00.000Z', errors: [] }],
    ['JSON, with a duration', 'e.json', JSON.stringify([{ startTime: start, endTime: null, duration: 90 }]), { endTime: '2024-03-01T09:01:30.000Z', errors: [] }],
    ['JSON, without a duration', 'e.json', JSON.stringify([{ startTime: start, endTime: null, duration: null }]), { endTime: null, errors: ['Row 1: Missing endTime'] }],
    ['JSON, without either member', 'e.json', JSON.stringify([{ startTime: start }]), { endTime: null, errors: ['Row 1: Missing endTime'] }],
  ])('%s', (_case, name, text, expected) => {
    expect(read(name, text).entries[0]).toMatchObject({ ...expected, valid: expected.errors.length === 0 })
  })
})

describe('names counted in characters', () => {
  const emoji = (n: number) => '😀'.repeat(n)
  it.each([
    ['a project name of 200 emoji', `project,startTime,duration\n${emoji(200)},2024-03-01T09:00:00Z,60`, []],
    ['a project name of 201 emoji', `project,startTime,duration\n${emoji(201)},2024-03-01T09:00:00Z,60`, ['Row 2: Project name is longer than 200 characters']],
    ['a tag name of 100 emoji', `tags,startTime,duration\n${emoji(100)},2024-03-01T09:00:00Z,60`, []],
    ['a tag name of 101 emoji', `tags,startTime,duration\n${emoji(101)},2024-03-01T09:00:00Z,60`, ['Row 2: Tag name is longer than 100 characters']],
    ['a description of 3000 emoji', `description,startTime,duration\n${emoji(3000)},2024-03-01T09:00:00Z,60`, []],
  ])('%s', (_case, text, errors) => {
    expect(errorsOf('a.csv', text)).toEqual([errors])
  })
})

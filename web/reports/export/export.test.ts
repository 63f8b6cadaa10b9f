// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest'
import { entryAt } from '../../core/testing/entries'
import type { TimeEntry } from '../../core/time-entry-types'
import { csvField, entriesCsv, entriesCsvInSlices, entriesJson, entriesJsonInSlices, EXPORT_SLICE } from './entry-export-format'
import { pageButtons } from '@/core/paging'
import { clockText, exportRangeText } from './export-pager'
import { entrySeconds } from '../../core/entry-seconds'

const link = {
  integrationId: 'redmine',
  instanceId: 'i1',
  linkType: 'issue' as const,
  externalIssueId: '42',
  externalIssueKey: '#42',
  externalIssueTitle: 'Fix it',
  externalIssueUrl: 'https://tracker.test/issues/42',
}
const finished: TimeEntry = {
  ...entryAt(new Date(Date.UTC(2026, 2, 2, 9)), 90, { tags: ['t1', 't2'] }),
  startTime: '2026-03-02T09:00:00.000Z',
  endTime: '2026-03-02T10:30:00.400Z',
  description: 'Write, "review"',
  project: { id: 'p1', name: 'Site', color: '#ff0000', clientId: null },
  links: [link, { ...link, externalIssueKey: '#43', externalProjectName: 'Web', activityId: 9 }],
}
const running: TimeEntry = { ...entryAt(new Date(Date.UTC(2026, 2, 3, 8)), 0), endTime: null, duration: null, description: null, billable: false }

describe('CSV fields', () => {
  it.each([
    ['plain', 'plain'],
    ['', ''],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
    ['carriage\rreturn', '"carriage\rreturn"'],
    ['=HYPERLINK("http://x.test","Click")', '"\'=HYPERLINK(""http://x.test"",""Click"")"'],
    ['+SUM(1,2)', '"\'+SUM(1,2)"'],
    ['-2+3', "'-2+3"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\t=1', "'\t=1"],
    ['\r=1', '"\'\r=1"'],
    ['a=1', 'a=1'],
    ["'-2", "''-2"],
    ["'plain", "'plain"],
    [' =1', ' =1'],
  ])('%j is written as %j', (value, field) => {
    expect(csvField(value)).toBe(field)
  })
})

describe('an entry of 20 min 0.5 s', () => {
  const entry: TimeEntry = { ...finished, startTime: '2026-03-02T09:00:00.000Z', endTime: '2026-03-02T09:20:00.500Z', duration: 1200, links: [] }
  it('is 1200 s in the CSV file, the JSON file and the list, as in every report', () => {
    expect(entriesCsv([entry]).split('\n')[1]!.split(',').at(-2)).toBe('1200')
    expect(JSON.parse(entriesJson([entry]))[0].duration).toBe(1200)
    expect(clockText(entrySeconds(entry)!)).toBe('0:20:00')
  })
})

describe('CSV file', () => {
  it('writes the header and one line per entry, with no line feed at the end', () => {
    expect(entriesCsv([finished, running])).toBe(
      [
        'description,project,tags,billable,startTime,endTime,duration,issues',
        '"Write, ""review""",Site,tag t1; tag t2,true,2026-03-02T09:00:00.000Z,2026-03-02T10:30:00.400Z,5400,#42; #43',
        `,,,false,${running.startTime},,,`,
      ].join('\n'),
    )
  })

  it('makes a formula inert in every text column, while the JSON file keeps the texts exact', () => {
    const formula: TimeEntry = {
      ...running,
      description: '=1+1',
      project: { id: 'p2', name: '@Site', color: '#000000', clientId: null },
      timeEntryTags: [{ tag: { id: 't9', name: '-x', color: '#000000' } }],
      links: [{ ...link, externalIssueKey: '+7' }],
    }
    expect(entriesCsv([formula]).split('\n')[1]).toBe(`'=1+1,'@Site,'-x,false,${running.startTime},,,'+7`)
    expect(JSON.parse(entriesJson([formula]))[0]).toMatchObject({ description: '=1+1', project: '@Site', tags: ['-x'] })
  })

  it('is exactly two lines for one entry', () => {
    expect(entriesCsv([running]).split('\n')).toHaveLength(2)
  })
})

describe('JSON file', () => {
  it('keeps the member order, nulls for a running entry, and two-space indentation without a final line feed', () => {
    const text = entriesJson([finished, running])
    const [first, second] = JSON.parse(text)
    expect(Object.keys(first)).toEqual(['description', 'project', 'tags', 'billable', 'startTime', 'endTime', 'duration', 'links'])
    expect(Object.keys(first.links[0])).toEqual([
      'integrationId',
      'instanceId',
      'externalIssueId',
      'externalIssueKey',
      'externalIssueTitle',
      'externalIssueUrl',
      'externalProjectName',
      'activityId',
    ])
    expect(first).toMatchObject({ description: 'Write, "review"', project: 'Site', tags: ['tag t1', 'tag t2'], billable: true, duration: 5400 })
    expect(first.links.map((l: Record<string, unknown>) => [l.externalProjectName, l.activityId])).toEqual([
      [null, null],
      ['Web', 9],
    ])
    expect(second).toEqual({ description: '', project: null, tags: [], billable: false, startTime: running.startTime, endTime: null, duration: null, links: [] })
    expect(text.startsWith('[\n  {\n    "description"')).toBe(true)
    expect(text.endsWith(']')).toBe(true)
  })

  it('leaves out a billable flag the service left out', () => {
    const { billable: _, ...withoutFlag } = running
    expect(Object.keys(JSON.parse(entriesJson([withoutFlag as TimeEntry]))[0])).not.toContain('billable')
  })
})

describe('a file built a slice at a time', () => {
  afterEach(() => {
    vi.restoreAllMocks()
    vi.useRealTimers()
  })
  const many = (count: number) => Array.from({ length: count }, (_, i) => ({ ...finished, id: `e${i}`, description: `Item ${i}, "quoted"`, billable: i % 2 === 0 }))

  it.each([
    [1, 1],
    [EXPORT_SLICE, 1],
    [EXPORT_SLICE + 1, 2],
    [2 * EXPORT_SLICE + 1, 3],
  ])('of %i entries is the whole text exactly, built in %i tasks', async (count, tasks) => {
    vi.useFakeTimers()
    const entries = many(count)
    for (const [sliced, whole] of [
      [entriesCsvInSlices, entriesCsv],
      [entriesJsonInSlices, entriesJson],
    ] as const) {
      // The first slice is built at once; each further one waits for a task of its own.
      const nextTasks = vi.spyOn(globalThis, 'setTimeout')
      const text = sliced(entries)
      await vi.runAllTimersAsync()
      expect(await text).toBe(whole(entries))
      expect(nextTasks).toHaveBeenCalledTimes(tasks - 1)
      nextTasks.mockRestore()
    }
  })

  it('of no entries is the whole text of none', async () => {
    expect([await entriesCsvInSlices([]), await entriesJsonInSlices([])]).toEqual([entriesCsv([]), entriesJson([])])
  })
})

describe('export pager', () => {
  it.each([
    [1, 1, [1]],
    [4, 7, [1, 2, 3, 4, 5, 6, 7]],
    [1, 8, [1, 2, 'gap', 8]],
    [3, 8, [1, 2, 3, 4, 'gap', 8]],
    [4, 8, [1, 'gap', 3, 4, 5, 'gap', 8]],
    [5, 8, [1, 'gap', 4, 5, 6, 'gap', 8]],
    [6, 8, [1, 'gap', 5, 6, 7, 8]],
    [8, 8, [1, 'gap', 7, 8]],
  ])('page %i of %i shows %j', (current, last, buttons) => {
    expect(pageButtons(current, last)).toEqual(buttons)
  })

  it.each([
    [1, 1, '1–1 of 1'],
    [5, 351, '201–250 of 351'],
    [8, 351, '351–351 of 351'],
  ])('page %i of %i entries reads %s', (page, shown, text) => {
    expect(exportRangeText(page, shown)).toBe(text)
  })

  it.each([
    [0, '0:00:00'],
    [65, '0:01:05'],
    [36009, '10:00:09'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(clockText(seconds)).toBe(text)
  })
})

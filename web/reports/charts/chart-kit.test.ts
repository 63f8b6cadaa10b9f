// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { buildBarSegments, type BarSegmentInput } from './bar-segments'
import type { BreakdownRow, ChartBar } from './chart-types'
import { formatHoursShort } from './hours-short'
import { plainNumber, segPath } from './seg-path'
import { chartLayers, segmentOutlines } from './stacked-bar'
import { barIndexAt, tooltipFor, tooltipPlacement } from './use-chart-hover'
import { breakdownRows, itemOrderOf } from './use-chart-breakdown'

describe('segPath', () => {
  it.each<{ args: Parameters<typeof segPath>; path: string }>([
    {
      args: [0, 0, 10, 20, 5, true, true],
      path: 'M 5,0 L 5,0 Q 10,0 10,5 L 10,15 Q 10,20 5,20 L 5,20 Q 0,20 0,15 L 0,5 Q 0,0 5,0 Z',
    },
    {
      // Corners shrink to half the height; only the top is rounded.
      args: [2.5, 1.25, 10, 4, 5, true, false],
      path: 'M 4.5,1.25 L 10.5,1.25 Q 12.5,1.25 12.5,3.25 L 12.5,5.25 Q 12.5,5.25 12.5,5.25 L 2.5,5.25 Q 2.5,5.25 2.5,5.25 L 2.5,3.25 Q 2.5,1.25 4.5,1.25 Z',
    },
    {
      args: [10, 20, 8, 30, 5, false, true],
      path: 'M 10,20 L 18,20 Q 18,20 18,20 L 18,46 Q 18,50 14,50 L 14,50 Q 10,50 10,46 L 10,20 Q 10,20 10,20 Z',
    },
    {
      args: [0, 0, 0, 0, 5, true, true],
      path: 'M 0,0 L 0,0 Q 0,0 0,0 L 0,0 Q 0,0 0,0 L 0,0 Q 0,0 0,0 L 0,0 Q 0,0 0,0 Z',
    },
  ])('$path', ({ args, path }) => {
    expect(segPath(...args)).toBe(path)
  })

  it.each([
    [0, '0'],
    [-0, '0'],
    [1.5, '1.5'],
    [-3, '-3'],
    [1e-7, '0.0000001'],
    [1e21, '1000000000000000000000'],
  ])('writes %s as %s', (value, text) => {
    expect(plainNumber(value)).toBe(text)
  })
})

describe('segmentOutlines', () => {
  const segment = (y: number, height: number, color: string) => ({ y, height, color })
  // A bar 10 wide with corners of 4 from y = 20 to the baseline at 80.
  it.each<{ name: string; segments: ReturnType<typeof segment>[]; outlines: string[] }>([
    { name: 'one segment has all four corners rounded', segments: [segment(20, 60, 'a')], outlines: [segPath(0, 20, 10, 60, 4, true, true)] },
    {
      name: 'three segments round the top of the first and the bottom of the last only',
      segments: [segment(20, 10, 'a'), segment(30, 20, 'b'), segment(50, 30, 'c')],
      outlines: [segPath(0, 20, 10, 10, 4, true, false), segPath(0, 30, 10, 20, 4, false, false), segPath(0, 50, 10, 30, 4, false, true)],
    },
    {
      name: 'a low bar rounds by half its height, a thin top segment by half its own',
      segments: [segment(74, 1, 'a'), segment(75, 5, 'b')],
      outlines: [segPath(0, 74, 10, 1, 3, true, false), segPath(0, 75, 10, 5, 3, false, true)],
    },
  ])('$name', ({ segments, outlines }) => {
    const bar = { x: 0, y: segments[0]!.y, totalHeight: 80 - segments[0]!.y, segments }
    expect(segmentOutlines(bar, 10, 4)).toEqual(outlines.map((d, i) => ({ d, color: segments[i]!.color })))
  })
})

describe('chartLayers', () => {
  it('draws every bar’s segments as one outline per colour, first-met first, and one sheen over the bars that have time', () => {
    const first = { x: 0, y: 20, totalHeight: 60, segments: [{ y: 20, height: 20, color: 'a' }, { y: 40, height: 40, color: 'b' }] }
    const empty = { x: 20, y: 80, totalHeight: 0, segments: [] }
    const third = { x: 40, y: 50, totalHeight: 30, segments: [{ y: 50, height: 10, color: 'c' }, { y: 60, height: 20, color: 'a' }] }
    const [a1, b1] = segmentOutlines(first, 10, 4)
    const [c3, a3] = segmentOutlines(third, 10, 4)
    expect(chartLayers([first, empty, third], 10, 4)).toEqual({
      fills: [
        { color: 'a', d: `${a1!.d} ${a3!.d}` },
        { color: 'b', d: b1!.d },
        { color: 'c', d: c3!.d },
      ],
      sheen: `${segPath(0, 20, 10, 60, 4, true, true)} ${segPath(40, 50, 10, 30, 4, true, true)}`,
    })
  })
})

describe('formatHoursShort', () => {
  it.each([
    [0, '0h'],
    [59, '0h'],
    [60, '0h 1m'],
    [3599, '0h 59m'],
    [3600, '1h'],
    [3659, '1h'],
    [5400, '1h 30m'],
    [90000, '25h'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(formatHoursShort(seconds)).toBe(text)
  })
})

describe('buildBarSegments', () => {
  const row = (id: string | null, totalDuration: number, date = '2026-03-02'): BreakdownRow => ({
    date,
    id,
    name: id ?? 'No project',
    color: `#${id ?? 'none'}`,
    totalDuration,
  })
  // 4-hour scale over 152 units: 38 units an hour; baseline at 162.
  const base = { maxValue: 14400, chartHeight: 152, date: '2026-03-02' }
  const bar = (val: number) => ({ ...base, val, barTop: 162 - (val / 14400) * 152, totalBarH: (val / 14400) * 152 })

  type Case = { name: string; input: BarSegmentInput; expected: { id: string | null; y: number; height: number; hoursLabel: string; durationSecs: number }[] }
  const cases: Case[] = [
    { name: 'no time gives no segment', input: { ...bar(0), breakdown: [row('a', 3600)], itemOrder: ['a'] }, expected: [] },
    {
      name: 'without a breakdown, one "Total" segment of the whole bar',
      input: { ...bar(7200), breakdown: [], itemOrder: [] },
      expected: [{ id: null, y: 86, height: 76, hoursLabel: '2h', durationSecs: 7200 }],
    },
    {
      name: 'the item first in the order sits on top; other days and empty rows are left out',
      input: {
        ...bar(10800),
        breakdown: [row('small', 3600), row('big', 7200), row('big', 3600, '2026-03-03'), row(null, 0)],
        itemOrder: ['big', 'small', '__none__'],
      },
      expected: [
        { id: 'big', y: 48, height: 76, hoursLabel: '2h', durationSecs: 7200 },
        { id: 'small', y: 124, height: 38, hoursLabel: '1h', durationSecs: 3600 },
      ],
    },
    {
      name: 'overlapping tags are squeezed into the day total, labels keep their own time',
      input: { ...bar(7200), breakdown: [row('t1', 7200), row('t2', 7200)], itemOrder: ['t1', 't2'] },
      expected: [
        { id: 't1', y: 86, height: 38, hoursLabel: '2h', durationSecs: 7200 },
        { id: 't2', y: 124, height: 38, hoursLabel: '2h', durationSecs: 7200 },
      ],
    },
    {
      name: 'a tiny row is still one unit high, and decimal-text totals are read as numbers',
      input: { ...bar(3601), breakdown: [row('a', '3600' as unknown as number), row('b', 1)], itemOrder: ['a', 'b'] },
      expected: [
        { id: 'a', y: 123, height: 38, hoursLabel: '1h', durationSecs: 3600 },
        { id: 'b', y: 161, height: 1, hoursLabel: '0h', durationSecs: 1 },
      ],
    },
    { name: 'a day without rows has no segment', input: { ...bar(3600), breakdown: [row('a', 3600, '2026-03-09')], itemOrder: ['a'] }, expected: [] },
  ]

  it.each(cases)('$name', ({ input, expected }) => {
    const segments = buildBarSegments(input).map(({ id, y, height, hoursLabel, durationSecs }) => ({
      id,
      y: Math.round(y * 1000) / 1000,
      height: Math.round(height * 1000) / 1000,
      hoursLabel,
      durationSecs,
    }))
    expect(segments).toEqual(expected)
  })
})

describe('useChartBreakdown rows and order', () => {
  const projects = [
    { date: '2026-03-01', projectId: 'p1', projectName: 'Alpha', projectColor: '#111111', totalDuration: 600 },
    { date: '2026-03-01', projectId: null, projectName: null, projectColor: null, totalDuration: 900 },
    { date: '2026-03-02', projectId: 'p1', projectName: 'Alpha', projectColor: '#111111', totalDuration: 600 },
    { date: '2026-03-02', projectId: 'p2', projectName: 'Beta', projectColor: '#222222', totalDuration: 1200 },
  ]
  const tags = [{ date: '2026-03-01', tagId: 't1', tagName: 'Ops', tagColor: '#333333', totalDuration: 60 }]

  it.each([
    { mode: 'project' as const, tagRows: tags, ids: ['p1', null, 'p1', 'p2'], order: ['p1', 'p2', '__none__'] },
    { mode: 'tag' as const, tagRows: tags, ids: ['t1'], order: ['t1'] },
    { mode: 'tag' as const, tagRows: [], ids: ['p1', null, 'p1', 'p2'], order: ['p1', 'p2', '__none__'] },
  ])('$mode mode with $tagRows.length tag rows', ({ mode, tagRows, ids, order }) => {
    const rows = breakdownRows(mode, projects, tagRows)
    expect(rows.map((r) => r.id)).toEqual(ids)
    expect(itemOrderOf(rows)).toEqual(order)
  })

  it('names and colours rows without a project', () => {
    expect(breakdownRows('project', projects, undefined)[1]).toMatchObject({ name: 'No project', color: '#94a3b8' })
  })

  it('keeps first-met order for equal totals', () => {
    const rows = breakdownRows('project', [projects[3]!, { ...projects[3]!, projectId: 'p9' }, projects[0]!], [])
    expect(itemOrderOf(rows)).toEqual(['p2', 'p9', 'p1'])
  })
})

describe('useChartHover helpers', () => {
  const bar = (x: number, totalHeight: number): ChartBar => ({
    x,
    y: 162 - totalHeight,
    totalHeight,
    segments: [
      { y: 0, height: 1, color: '#a', id: 'a', name: 'A', hoursLabel: '0h', durationSecs: 60 },
      { y: 1, height: 9, color: '#b', id: 'b', name: 'B', hoursLabel: '2h', durationSecs: 7200 },
    ],
    showLabel: true,
    label: 'Mar 2',
    dateLabel: 'Mon, Mar 2',
    totalLabel: '2h 1m',
  })
  const bars = [bar(40, 10), bar(60, 0)]

  it.each([
    [39.9, null],
    [40, 0],
    [50, 0],
    [55, null],
    [60, 1],
    [70, 1],
  ])('pointer at %s units hovers bar %s', (x, index) => {
    expect(barIndexAt(bars, 10, x)).toBe(index)
  })

  it('lists segments largest first and shows nothing for an empty bar', () => {
    expect(tooltipFor(bars[0])?.segments.map((s) => s.id)).toEqual(['b', 'a'])
    expect(bars[0]!.segments.map((s) => s.id)).toEqual(['a', 'b'])
    expect(tooltipFor(bars[1])).toBeNull()
    expect(tooltipFor(undefined)).toBeNull()
  })

  it.each([
    { pointer: { x: 20, y: 50 }, width: 600, left: '90px' },
    { pointer: { x: 300, y: 50 }, width: 600, left: '300px' },
    { pointer: { x: 590, y: 50 }, width: 600, left: '510px' },
  ])('keeps the tooltip centre at $left for a pointer at $pointer.x', ({ pointer, width, left }) => {
    expect(tooltipPlacement(pointer, width)).toEqual({ left, top: '38px', transform: 'translate(-50%, -100%)' })
  })

  it('hides the tooltip without a pointer or container', () => {
    expect(tooltipPlacement(null, 600)).toEqual({ display: 'none' })
    expect(tooltipPlacement({ x: 1, y: 1 }, null)).toEqual({ display: 'none' })
  })
})

// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { inTimeZone } from '../../core/testing/time-zone'
import {
  clickedHour,
  ghostTop,
  GRID,
  hourLabel,
  layoutDayBlocks,
  nowLineTop,
  pixelTime,
  popoverPlacement,
  resizeBody,
  resizedBox,
  type CalendarBlock,
} from './time-grid'

const at = (hhmm: string, day = '2030-03-06') => new Date(`${day}T${hhmm}:00`).toISOString()
const options = (minHeight: number) => ({ hourHeight: 64, startHour: 7, endHour: 23, minHeight })

function block(id: string, start: string, end: string | null, duration: number | null = null): Pick<CalendarBlock, 'id' | 'startTime' | 'endTime' | 'duration'> {
  return { id, startTime: at(start), endTime: end === null ? null : end.includes('T') ? end : at(end), duration }
}

describe('layoutDayBlocks', () => {
  const now = new Date(at('15:30'))
  it.each([
    ['no blocks', [], []],
    ['an entry from 06:00 lasting two hours starts at the top', [block('a', '06:00', '08:00', 7200)], [{ id: 'a', top: 0, height: 64, left: 0, width: 100 }]],
    ['an entry 05:00–06:30 without duration sits at the top with the minimum height', [block('a', '05:00', '06:30')], [{ id: 'a', top: 0, height: 22, left: 0, width: 100 }]],
    [
      'three overlapping entries form one cluster of two columns',
      [block('a', '09:00', '10:00', 3600), block('b', '09:30', '11:00', 5400), block('c', '10:30', '11:30', 3600)],
      [
        { id: 'a', top: 128, height: 64, left: 0, width: 50 },
        { id: 'b', top: 160, height: 96, left: 50, width: 50 },
        { id: 'c', top: 224, height: 64, left: 0, width: 50 },
      ],
    ],
    [
      'equal starts put the longer block in the left column',
      [block('short', '09:00', '09:30', 1800), block('long', '09:00', '11:00', 7200)],
      [
        { id: 'long', top: 128, height: 128, left: 0, width: 50 },
        { id: 'short', top: 128, height: 32, left: 50, width: 50 },
      ],
    ],
    [
      'touching blocks are separate clusters at full width',
      [block('a', '09:00', '10:00', 3600), block('b', '10:00', '11:00', 3600)],
      [
        { id: 'a', top: 128, height: 64, left: 0, width: 100 },
        { id: 'b', top: 192, height: 64, left: 0, width: 100 },
      ],
    ],
    ['a running timer ends now', [block('run', '14:00', null)], [{ id: 'run', top: 448, height: 96, left: 0, width: 100 }]],
    ['an entry past midnight without duration runs to the grid end', [block('late', '22:00', '2030-03-07T01:00:00')], [{ id: 'late', top: 960, height: 64, left: 0, width: 100 }]],
    ['a block after the grid end gets a top below the last row and the minimum height', [block('night', '23:30', '23:45', 900)], [{ id: 'night', top: 1056, height: 22, left: 0, width: 100 }]],
    [
      'a running timer begun the day before runs to the grid end',
      [{ id: 'run', startTime: at('22:00', '2030-03-05'), endTime: null, duration: null }],
      [{ id: 'run', top: 960, height: 64, left: 0, width: 100 }],
    ],
    ['a 10-minute entry is drawn at the minimum height', [block('short', '09:00', '09:10', 600)], [{ id: 'short', top: 128, height: 22, left: 0, width: 100 }]],
    ['seconds of the start are ignored', [{ id: 's', startTime: new Date('2030-03-06T09:00:59').toISOString(), endTime: null, duration: 3600 }], [{ id: 's', top: 128, height: 64, left: 0, width: 100 }]],
  ])('%s', (_name, blocks, expected) => {
    const placements = layoutDayBlocks(blocks, options(22), now)
    expect(placements.map((p) => ({ ...p, top: Math.round(p.top * 100) / 100, height: Math.round(p.height * 100) / 100 }))).toEqual(expected)
  })
})

describe('layoutDayBlocks across a clock change', () => {
  inTimeZone('Europe/Prague')

  // Both entries end at 09:00 on the wall clock; their durations count the real hours of the night.
  it.each([
    ['clocks forward: 01:00 lasting 7 hours', '2030-03-31T01:00:00', 7 * 3600],
    ['clocks back: 00:30 lasting 9.5 hours', '2030-10-27T00:30:00', 9.5 * 3600],
  ])('%s ends at 09:00 next to an entry from 09:00', (_name, start, duration) => {
    const day = start.slice(0, 10)
    const blocks = [
      { id: 'night', startTime: new Date(start).toISOString(), endTime: null, duration },
      { id: 'morning', startTime: new Date(`${day}T09:00:00`).toISOString(), endTime: null, duration: 3600 },
    ]
    expect(layoutDayBlocks(blocks, options(22), new Date(`${day}T12:00:00`))).toEqual([
      { id: 'night', top: 0, height: 128, left: 0, width: 100 },
      { id: 'morning', top: 128, height: 64, left: 0, width: 100 },
    ])
  })
})

describe('resizing', () => {
  it.each([
    ['top edge snaps to a quarter hour and the bottom stays', 'top' as const, 128, 64, 10, { top: 144, height: 48 }],
    ['top edge snaps back when moved less than half a step', 'top' as const, 128, 64, 7, { top: 128, height: 64 }],
    ['top edge stops 16 pixels above the bottom', 'top' as const, 128, 64, 500, { top: 176, height: 16 }],
    ['top edge stops at the grid top', 'top' as const, 16, 64, -100, { top: 0, height: 80 }],
    ['bottom edge snaps', 'bottom' as const, 128, 64, 25, { top: 128, height: 96 }],
    ['bottom edge keeps at least 16 pixels', 'bottom' as const, 128, 64, -200, { top: 128, height: 16 }],
    ['bottom edge stops at the grid end', 'bottom' as const, 960, 64, 300, { top: 960, height: 64 }],
  ])('%s', (_name, edge, originalTop, originalHeight, delta, expected) => {
    expect(resizedBox({ edge, originalTop, originalHeight }, delta)).toEqual(expected)
  })

  it.each([
    [0, '07:00'],
    [16, '07:15'],
    [1023.9, '23:00'],
    [63.9, '08:00'],
    [100, '08:34'],
  ])('pixel %s is %s', (pixels, time) => {
    expect(pixelTime(pixels)).toBe(time)
  })

  const tracked = (start: string, end: string | null) => ({ type: 'actual' as const, startTime: start, endTime: end })
  it.each([
    [
      'a top drag keeps the exact end, seconds included',
      tracked('2030-03-06T09:00:00.000Z', '2030-03-06T09:59:59.000Z'), 'top' as const, 144, 48,
      { startTime: '2030-03-06T09:15:00.000Z', endTime: '2030-03-06T09:59:59.000Z' },
    ],
    [
      'a top drag of a 10-minute entry keeps its real end, not the drawn bottom',
      tracked('2030-03-06T09:00:07.000Z', '2030-03-06T09:10:07.000Z'), 'top' as const, 112, 38,
      { startTime: '2030-03-06T08:45:00.000Z', endTime: '2030-03-06T09:10:07.000Z' },
    ],
    [
      'a bottom drag keeps a start before the grid',
      tracked('2030-03-06T06:10:33.000Z', '2030-03-06T08:00:00.000Z'), 'bottom' as const, 0, 96,
      { startTime: '2030-03-06T06:10:33.000Z', endTime: '2030-03-06T08:30:00.000Z' },
    ],
    [
      'a top drag of a running entry sends only its start',
      tracked('2030-03-06T09:00:00.000Z', null), 'top' as const, 112, 80,
      { startTime: '2030-03-06T08:45:00.000Z' },
    ],
  ])('%s', (_name, blockFields, edge, top, height, body) => {
    expect(resizeBody({ block: blockFields, edge, dateKey: '2030-03-06', top, height })).toEqual(body)
  })
})

describe('clicks, hover and labels', () => {
  it.each([
    [(9 - 7) * 64 + 40, 9, 160],
    [0, 7, 0],
    [(22 - 7) * 64 + 10, 22, 960],
  ])('a click or hover at %s px plans hour %s; the hover box starts at %s px', (offset, hour, ghost) => {
    expect(clickedHour(offset)).toBe(hour)
    expect(ghostTop(offset)).toBe(ghost)
  })

  it.each([
    [0, '12am'],
    [7, '7am'],
    [12, '12pm'],
    [13, '1pm'],
    [22, '10pm'],
    [24, '12am'],
  ])('hour %s reads %s', (hour, text) => {
    expect(hourLabel(hour)).toBe(text)
  })

  it.each([
    ['06:59', null],
    ['07:00', 0],
    ['09:30', 160],
    ['22:59', (22 + 59 / 60 - 7) * 64],
    ['23:00', null],
  ])('the now line at %s is at %s', (time, top) => {
    expect(nowLineTop(new Date(at(time)))).toBe(top)
  })

  it('the grid is 16 rows of 64 pixels', () => {
    expect((GRID.endHour - GRID.startHour) * GRID.hourHeight).toBe(GRID.height)
  })
})

describe('popoverPlacement', () => {
  const viewport = { width: 1200, height: 800 }
  const anchor = (left: number, top: number, width = 100, height = 64) => ({ left, top, width, height, right: left + width, bottom: top + height })
  it.each([
    ['room below: below, centred', anchor(500, 100), { side: 'below', left: 406, top: 172, bottom: null, arrowLeft: 144 }],
    ['near the bottom with more room above: above', anchor(500, 650), { side: 'above', left: 406, top: null, bottom: 158, arrowLeft: 144 }],
    ['near the bottom but less room above: below', anchor(500, 20, 100, 730), { side: 'below', left: 406, top: 758, bottom: null, arrowLeft: 144 }],
    ['near the left edge: 16 inside, arrow at the anchor', anchor(0, 100, 20), { side: 'below', left: 16, top: 172, bottom: null, arrowLeft: 12 }],
    ['near the right edge: 16 inside, arrow near its corner', anchor(1180, 100, 20), { side: 'below', left: 896, top: 172, bottom: null, arrowLeft: 276 }],
    ['at the top edge: below', anchor(500, 0), { side: 'below', left: 406, top: 72, bottom: null, arrowLeft: 144 }],
  ])('%s', (_name, rect, expected) => {
    expect(popoverPlacement(rect, viewport)).toEqual(expected)
  })
})

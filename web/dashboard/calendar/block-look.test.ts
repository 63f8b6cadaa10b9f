import { describe, expect, it } from 'vitest'
import { blockText } from './block-look'
import type { CalendarBlock } from './time-grid'

const tracked: CalendarBlock = {
  type: 'actual',
  id: 'e1',
  startTime: '2030-03-06T14:50:00',
  endTime: '2030-03-06T14:58:00',
  duration: 480,
  description: 'Stand-up',
  project: { name: 'Internal', color: '#22c55e' },
}
const planned: CalendarBlock = { ...tracked, type: 'scheduled' }
const time = new Date(tracked.startTime).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' })
const end = new Date(tracked.endTime!).toLocaleTimeString(undefined, { hour: 'numeric', minute: '2-digit' })

describe('blockText', () => {
  // Text lines are 13.75 px high and start 2 px (plus a planned block's border) under the block's top;
  // a text making way starts 1 px under the 2 px now line.
  it.each([
    ['no now line', tracked, 'week', { top: 100, height: 22 }, null, { lines: ['Stand-up'], pushed: -1, gap: 0, height: 22 }],
    ['a now line above the text', tracked, 'week', { top: 100, height: 22 }, 99, { lines: ['Stand-up'], pushed: -1, gap: 0, height: 22 }],
    ['a now line under the text', tracked, 'week', { top: 100, height: 22 }, 116, { lines: ['Stand-up'], pushed: -1, gap: 0, height: 22 }],
    ['a short block: its title goes under the line and the block grows to hold it', tracked, 'week', { top: 100, height: 22 }, 108, { lines: ['Stand-up'], pushed: 0, gap: 9, height: 26.75 }],
    ['a tall block: its title goes under the line', tracked, 'week', { top: 100, height: 64 }, 101, { lines: ['Stand-up', time], pushed: 0, gap: 2, height: 64 }],
    ['a planned block: its border counts', planned, 'day', { top: 100, height: 28 }, 103, { lines: ['Stand-up'], pushed: 0, gap: 2, height: 28 }],
    [
      'the line through a later line: that line goes under it, and lines with no room left go',
      tracked,
      'day',
      { top: 100, height: 64 },
      120,
      { lines: ['Stand-up', 'Internal'], pushed: 1, gap: 7.25, height: 64 },
    ],
    ['the line under every line', tracked, 'day', { top: 100, height: 64 }, 150, { lines: ['Stand-up', 'Internal', `${time} – ${end}`], pushed: -1, gap: 0, height: 64 }],
  ] as const)('%s', (_, block, variant, box, nowTop, expected) => {
    expect(blockText(block, box, variant, nowTop)).toEqual(expected)
  })
})

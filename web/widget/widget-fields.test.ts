import { describe, expect, it } from 'vitest'
import type { SelectOption } from '../core/time-entry-types'
import { collapsedFrame, placeEditor } from './editor-frame'
import { projectColor, projectLabel, resolveStartTime, tagsLabel } from './widget-fields'

const start = '2026-03-02T10:15:42.000Z'

describe('resolveStartTime', () => {
  it.each([
    ['930', '2026-03-02T11:00:00Z', '09:30', '2026-03-02T09:30:00.000Z'],
    ['09:05', '2026-03-02T11:00:00Z', '09:05', '2026-03-02T09:05:00.000Z'],
    ['2359', '2026-03-02T11:00:00Z', '10:15', null],
    ['soon', '2026-03-02T11:00:00Z', '10:15', null],
    ['1060', '2026-03-02T11:00:00Z', '10:15', null],
    ['1100', '2026-03-02T11:00:30Z', '11:00', '2026-03-02T11:00:00.000Z'],
    ['1100', '2026-03-02T11:00:00Z', '10:15', null],
    ['1101', '2026-03-02T11:00:30Z', '10:15', null],
  ])('%s typed at %s gives the field %s and the start %s', (input, now, text, startTime) => {
    expect(resolveStartTime(start, input, new Date(now))).toEqual({ text, startTime })
  })

  it("keeps the running entry's own day for a timer that crossed midnight", () => {
    expect(resolveStartTime('2026-03-01T23:10:00.000Z', '2330', new Date('2026-03-02T00:30:00Z'))).toEqual({
      text: '23:30',
      startTime: '2026-03-01T23:30:00.000Z',
    })
  })
})

describe('labels', () => {
  const tags: SelectOption[] = [
    { label: 'urgent', value: 't1', color: '#f00' },
    { label: 'client', value: 't2', color: '#0f0' },
  ]
  it.each([
    [[], 'Tags'],
    [['t2'], 'client'],
    [['gone'], '1 tag'],
    [['t1', 't2'], '2 tags'],
    [['t1', 't2', 'gone'], '3 tags'],
  ])('tags %j read %s', (ids, label) => {
    expect(tagsLabel(ids, tags)).toBe(label)
  })

  const projects: SelectOption[] = [
    { label: 'No project', value: null, color: 'var(--ui-text-muted)' },
    { label: 'Apollo', value: 'p1', color: '#123456' },
  ]
  it.each([
    ['p1', 'Apollo', '#123456'],
    [null, 'No project', 'var(--ui-text-muted)'],
    ['gone', 'No project', 'var(--ui-text-muted)'],
  ])('project %s reads %s in %s', (id, label, color) => {
    expect([projectLabel(projects, id), projectColor(projects, id)]).toEqual([label, color])
  })
})

describe('editor frame', () => {
  const screen = { x: 0, y: 0, width: 1600, height: 1000 }
  const pill = (x: number, y: number) => ({ x, y, width: 140, height: 30 })
  it.each([
    ['mid-screen: above, around its centre', pill(100, 500), screen, 'above', { x: 60, y: 240 }],
    ['just enough room above', pill(100, 260), screen, 'above', { x: 60, y: 0 }],
    ['at its first place (20, 20): below, the pill staying put', pill(20, 20), screen, 'below', { x: 0, y: 20 }],
    ['one pixel short of room above', pill(100, 259), screen, 'below', { x: 60, y: 259 }],
    ['at the bottom edge: above', pill(700, 970), screen, 'above', { x: 660, y: 710 }],
    ['at the right edge: kept on the screen', pill(1460, 500), screen, 'above', { x: 1380, y: 240 }],
    ['at the left edge of a second screen', pill(1600, 500), { ...screen, x: 1600 }, 'above', { x: 1600, y: 240 }],
    ['below the top of a screen placed lower', pill(300, 120), { ...screen, y: 100 }, 'below', { x: 260, y: 120 }],
    ['no room either side: the side with more, kept on it', pill(100, 150), { ...screen, height: 320 }, 'above', { x: 60, y: 0 }],
    ['no screen known: above', pill(20, 20), null, 'above', { x: -20, y: -240 }],
  ])('places the editor %s', (_, collapsed, on, side, at) => {
    expect(placeEditor(collapsed, on)).toEqual({ side, frame: { ...at, width: 220, height: 290 } })
  })

  it.each([
    ['above', { x: 60, y: 240 }, { x: 100, y: 500 }],
    ['below', { x: 0, y: 20 }, { x: 40, y: 20 }],
  ] as const)('shrinks a frame with the editor %s back to its pill', (side, at, pillAt) => {
    expect(collapsedFrame({ ...at, width: 220, height: 290 }, side)).toEqual({ ...pillAt, width: 140, height: 30 })
  })
})

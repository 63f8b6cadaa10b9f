// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { SelectOption } from '../core/time-entry-types'
import { collapsedFrame, expandedFrame, keepOnScreen } from './editor-frame'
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
  it('grows upwards around the centre and shrinks back to where it was', () => {
    const open = expandedFrame({ x: 100, y: 500, width: 140, height: 30 })
    expect(open).toEqual({ x: 60, y: 240, width: 220, height: 290 })
    expect(collapsedFrame(open)).toEqual({ x: 100, y: 500, width: 140, height: 30 })
  })

  const screen = { x: 0, y: 0, width: 1600, height: 1000 }
  it.each([
    ['on screen', { x: 60, y: 240 }, { x: 60, y: 240 }],
    ['above the top left', { x: -20, y: -240 }, { x: 0, y: 0 }],
    ['past the bottom right', { x: 1500, y: 900 }, { x: 1380, y: 710 }],
  ])('keeps a grown frame %s on the screen', (_, at, kept) => {
    expect(keepOnScreen({ ...at, width: 220, height: 290 }, screen)).toEqual({ ...kept, width: 220, height: 290 })
  })
})

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, ref } from 'vue'
import { entryAt } from '../core/testing/entries'
import type { TimeEntry } from '../core/time-entry-types'
import { useEntryTimeEditor } from './use-entry-time-editor'

// The messages the user reads, written out so that a changed word fails.
const START_IN_FUTURE = "Start time can't be in the future"
const START_AFTER_END = 'Start time must be before the end time'
const END_BEFORE_START = 'End time must be after the start time'

const now = new Date(2026, 2, 7, 18, 0, 0)

function editorFor(entry: TimeEntry) {
  const save = vi.fn()
  const invalid = vi.fn()
  const editor = useEntryTimeEditor(ref(entry), save, invalid)
  return { editor, save, invalid }
}

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(now)
})

afterEach(() => {
  vi.useRealTimers()
})

describe('time fields', () => {
  // 10:00:20 to 11:00:00 on 7 March
  const entry = () => entryAt(new Date(2026, 2, 7, 10, 0, 20), 59 + 40 / 60)

  it.each([
    ['end', '930', END_BEFORE_START],
    ['start', '1130', START_AFTER_END],
    ['start', '1900', START_IN_FUTURE],
  ] as const)('refuses %s %s with "%s" and puts the field back', (side, typed, message) => {
    const { editor, save, invalid } = editorFor(entry())
    editor[side === 'start' ? 'startTime' : 'endTime'].value = typed
    editor.onTimeBlur(side)
    expect(invalid).toHaveBeenCalledWith(message)
    expect(save).not.toHaveBeenCalled()
    expect(editor.startTime.value).toBe('10:00')
    expect(editor.endTime.value).toBe('11:00')
    expect(editor.startIso.value).toBe(new Date(2026, 2, 7, 10, 0, 20).toISOString())
  })

  it.each([
    ['25:00', '10:00'],
    ['9', '10:00'],
    ['10:00', '10:00'],
  ])('restores silently after %s, saving nothing and keeping the seconds', (typed, shown) => {
    const { editor, save, invalid } = editorFor(entry())
    editor.startTime.value = typed
    editor.onTimeBlur('start')
    expect(editor.startTime.value).toBe(shown)
    expect(editor.startIso.value).toBe(new Date(2026, 2, 7, 10, 0, 20).toISOString())
    expect(save).not.toHaveBeenCalled()
    expect(invalid).not.toHaveBeenCalled()
  })

  it('moves the start to the typed minute with zero seconds and saves', () => {
    const { editor, save } = editorFor(entry())
    editor.startTime.value = '1015'
    editor.onTimeBlur('start')
    expect(save).toHaveBeenCalledOnce()
    expect(editor.startIso.value).toBe(new Date(2026, 2, 7, 10, 15, 0).toISOString())
    expect(editor.endIso.value).toBe(new Date(2026, 2, 7, 11, 0, 0).toISOString())
  })
})

describe('duration field', () => {
  it('moves the end across midnight and shows the day offset', () => {
    const { editor, save } = editorFor(entryAt(new Date(2026, 2, 5, 23, 0), 30))
    editor.durationStr.value = '2:00'
    editor.onDurationBlur()
    expect(save).toHaveBeenCalledOnce()
    expect(editor.durationStr.value).toBe('02:00:00')
    expect(editor.endTime.value).toBe('01:00')
    expect(editor.endIso.value).toBe(new Date(2026, 2, 6, 1, 0, 0).toISOString())
    expect(editor.dayOffset.value).toBe(1)
  })

  it.each(['0', '0:00', 'soon', ''])('restores the old duration after %j', (typed) => {
    const { editor, save } = editorFor(entryAt(new Date(2026, 2, 5, 23, 0), 30))
    editor.durationStr.value = typed
    editor.onDurationBlur()
    expect(editor.durationStr.value).toBe('00:30:00')
    expect(save).not.toHaveBeenCalled()
  })

  it('only rewrites an unchanged duration', () => {
    const { editor, save } = editorFor(entryAt(new Date(2026, 2, 5, 23, 0), 30))
    editor.durationStr.value = '0:30'
    editor.onDurationBlur()
    expect(editor.durationStr.value).toBe('00:30:00')
    expect(save).not.toHaveBeenCalled()
  })
})

describe('date pickers', () => {
  const entry = () => entryAt(new Date(2026, 2, 5, 10, 0), 60)

  it.each([
    ['start', { year: 2026, month: 3, day: 8 }, START_IN_FUTURE],
    ['start', { year: 2026, month: 3, day: 6 }, START_AFTER_END],
    ['end', { year: 2026, month: 3, day: 4 }, END_BEFORE_START],
  ] as const)('refuses %s %j', (side, picked, message) => {
    const { editor, save, invalid } = editorFor(entry())
    editor.onDateChange(side, picked)
    expect(invalid).toHaveBeenCalledWith(message)
    expect(save).not.toHaveBeenCalled()
    expect(editor.startDate.value).toEqual({ year: 2026, month: 3, day: 5 })
    expect(editor.endDate.value).toEqual({ year: 2026, month: 3, day: 5 })
  })

  it('moves the end to a later day and saves', () => {
    const { editor, save } = editorFor(entry())
    editor.onDateChange('end', { year: 2026, month: 3, day: 6 })
    expect(save).toHaveBeenCalledOnce()
    expect(editor.endIso.value).toBe(new Date(2026, 2, 6, 11, 0).toISOString())
    expect(editor.dayOffset.value).toBe(1)
  })

  it.each([null, { year: 0, month: 1, day: 1 }, { year: 2026, month: 3, day: 5 }])('ignores the pick %j', (picked) => {
    const { editor, save, invalid } = editorFor(entry())
    editor.onDateChange('start', picked)
    expect(save).not.toHaveBeenCalled()
    expect(invalid).not.toHaveBeenCalled()
  })
})

it('takes the new values when the entry changes', async () => {
  const row = ref(entryAt(new Date(2026, 2, 5, 10, 0), 60))
  const editor = useEntryTimeEditor(row, vi.fn(), vi.fn())
  row.value = entryAt(new Date(2026, 2, 5, 12, 30), 15)
  await nextTick()
  expect([editor.startTime.value, editor.endTime.value, editor.durationStr.value]).toEqual(['12:30', '12:45', '00:15:00'])
})

it('has no end for a running entry', () => {
  const { editor } = editorFor({ ...entryAt(new Date(2026, 2, 7, 17, 0), 0), endTime: null, duration: 120 })
  expect([editor.endTime.value, editor.endIso.value, editor.dayOffset.value]).toEqual(['', null, 0])
  expect(editor.durationStr.value).toBe('00:02:00')
})

it('keeps a time being typed when a reload brings the same entry again', async () => {
  const original = entryAt(new Date(2026, 2, 5, 10, 0), 60)
  const row = ref(original)
  const editor = useEntryTimeEditor(row, vi.fn(), vi.fn())
  editor.startTime.value = '09'
  row.value = { ...original }
  await nextTick()
  expect(editor.startTime.value).toBe('09')
})

import { mount } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { useState } from '../../core/state'
import * as groups from '../entry-groups'
import { entryAt } from '../../core/testing/entries'
import type { RunningTimer } from '../../core/time-entry-types'
import TimeEntryList from './TimeEntryList.vue'

vi.mock('../entry-groups', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../entry-groups')>()
  return { ...actual, groupEntriesByDay: vi.fn(actual.groupEntriesByDay) }
})

const now = new Date(2026, 2, 7, 12, 0, 0)

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(now)
})

afterEach(() => {
  vi.useRealTimers()
})

it('moves the day total with the running timer without rebuilding the grouping', async () => {
  const entries = [
    entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Review' }),
    entryAt(new Date(2026, 2, 7, 8), 30, { description: 'Review' }),
    entryAt(new Date(2026, 2, 6, 9), 15, { description: 'Plan' }),
  ]
  const current = useState<RunningTimer>('timer-current', () => null)
  const elapsed = useState('timer-elapsed', () => 0)
  current.value = { ...entryAt(new Date(2026, 2, 7, 11, 59), 0), endTime: null, duration: null }
  elapsed.value = 60

  const wrapper = mount(TimeEntryList, {
    props: { entries, includeRunning: true, dailyTotals: { '2026-03-06': 7200 } },
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  const totals = () => wrapper.findAll('[data-testid="entry-day-total"]').map((t) => t.text())
  expect(totals()).toEqual(['01:01:00', '02:00:00'])
  expect(wrapper.findAll('[data-testid="entry-group-count"]').map((b) => b.text())).toEqual(['2x'])
  const builds = vi.mocked(groups.groupEntriesByDay).mock.calls.length

  for (let i = 0; i < 5; i++) {
    elapsed.value += 1
    await nextTick()
  }

  expect(totals()).toEqual(['01:01:05', '02:00:00'])
  expect(vi.mocked(groups.groupEntriesByDay).mock.calls.length).toBe(builds)
})

it('shows the empty state with the import link', () => {
  const wrapper = mount(TimeEntryList, { props: { entries: [] }, global: { stubs: { RouterLink: { template: '<a><slot /></a>' } } } })
  expect(wrapper.text()).toContain('No time entries yet')
  expect(wrapper.text()).toContain('Import existing entries')
})

it('keeps text typed in a row, and its focus, through a reload that merges the entry into a group', async () => {
  const typedInto = entryAt(new Date(2026, 2, 7, 10), 30, { description: 'Review' })
  const other = entryAt(new Date(2026, 2, 7, 9), 30, { description: 'Plan' })
  const wrapper = mount(TimeEntryList, {
    props: { entries: [typedInto, other] },
    attachTo: document.body,
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  const field = () => wrapper.get<HTMLInputElement>('[data-testid="entry-description"]')
  field().element.focus()
  await field().setValue('Review of the draft')

  // Elsewhere the other entry was renamed so that both merge into one row.
  await wrapper.setProps({ entries: [{ ...typedInto }, { ...other, description: 'Review' }] })
  await nextTick()

  expect(wrapper.findAll('[data-testid="entry-group-count"]').map((b) => b.text())).toEqual(['2x'])
  expect(field().element.value).toBe('Review of the draft')
  expect(document.activeElement).toBe(field().element)
  wrapper.unmount()
})

// A running entry wherever entries are listed: its own row, "..." for its end, and its time so far, moving.
import { enableAutoUnmount, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import ReportsEntryTable from '../reports/ReportsEntryTable.vue'
import { useState } from '../core/state'
import { formatDuration, formatHms } from '../core/time-format'
import { entryAt } from '../core/testing/entries'
import type { RunningTimer, TimeEntry } from '../core/time-entry-types'
import TimeEntryList from './list/TimeEntryList.vue'

enableAutoUnmount(afterEach)

const now = new Date(2026, 2, 7, 12, 0, 0)
const stubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' }, RouterLink: { template: '<a><slot /></a>' } }

beforeEach(() => {
  vi.useFakeTimers()
  vi.setSystemTime(now)
})
afterEach(() => vi.useRealTimers())

/** Running since 42 s ago, equal in every other field to a finished entry of the same morning. */
function runningBesideItsTwin(): { running: TimeEntry; finished: TimeEntry } {
  const running = { ...entryAt(new Date(now.getTime() - 42_000), 0, { description: 'Review' }), endTime: null, duration: null }
  const finished = entryAt(new Date(2026, 2, 7, 11, 30), 1, { description: 'Review' })
  return { running, finished }
}

interface Listing {
  mount(entries: TimeEntry[]): VueWrapper
  /** The shown time of the running entry's row. */
  runningTime(wrapper: VueWrapper): string
  format(seconds: number): string
}

const listings: Record<string, Listing> = {
  'the home list': {
    mount: (entries) => mount(TimeEntryList, { props: { entries, includeRunning: true }, global: { stubs } }),
    runningTime: (wrapper) => {
      const row = wrapper.findAll('[data-testid="entry-row"]').find((r) => !r.find('[data-testid="entry-end-time"]').exists())!
      expect(row.text()).toContain('...')
      return row.find('[data-testid="entry-duration"]').exists() ? 'editable' : row.text().match(/\d\d:\d\d:\d\d/)![0]
    },
    format: formatDuration,
  },
  "the report's compact list": {
    mount: (entries) => mount(ReportsEntryTable, { props: { entries } }),
    runningTime: (wrapper) => {
      const row = wrapper.findAll('[data-testid="entry-table-row"]').find((r) => r.text().includes('...'))!
      return row.get('[data-testid="entry-table-duration"]').text()
    },
    format: formatHms,
  },
}

it.each(Object.entries(listings))("%s shows the window's running entry alone, with the timer's time", async (_name, listing) => {
  const { running, finished } = runningBesideItsTwin()
  useState<RunningTimer>('timer-current', () => null).value = running
  const elapsed = useState('timer-elapsed', () => 0)
  elapsed.value = 42

  const wrapper = listing.mount([running, finished])
  expect(wrapper.find('[data-testid="entry-group-count"]').exists()).toBe(false)
  expect(listing.runningTime(wrapper)).toBe(listing.format(42))

  elapsed.value = 43
  await nextTick()
  expect(listing.runningTime(wrapper)).toBe(listing.format(43))
})

it.each(Object.entries(listings))('%s counts a running entry the window does not run from its start, each second', async (_name, listing) => {
  const { running, finished } = runningBesideItsTwin()
  const wrapper = listing.mount([{ ...running, userId: 'grace' }, finished])
  expect(listing.runningTime(wrapper)).toBe(listing.format(42))

  await vi.advanceTimersByTimeAsync(3000)
  expect(listing.runningTime(wrapper)).toBe(listing.format(45))
})

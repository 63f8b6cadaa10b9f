// The week and day grids read their range page by page (500 and 100 entries a page) while another device
// may change it, and draw a big range a slice at a time.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { entryAt } from '@/core/testing/entries'
import { pagedEntries } from '@/core/testing/entry-pages'
import { fakeService } from '@/core/testing/fake-service'
import { formatHms } from '@/core/time-format'
import type { TimeEntry } from '@/core/time-entry-types'
import CalendarDayView from './CalendarDayView.vue'
import CalendarWeekView from './CalendarWeekView.vue'
import { DRAW_SLICE } from './drawn-in-slices'
import { patience } from '@/core/testing/patience'

// 600 one-minute entries one after another from 7:00 on Wednesday, each a second longer than the one
// before, so that an entry missed or drawn twice shows in the count, the blocks and the sum.
const busyDay = () => Array.from({ length: 600 }, (_, i) => entryAt(new Date(2030, 2, 6, 7, i), 1, { id: `d${i}`, duration: 60 + i }))
const at = (list: TimeEntry[], id: string) => list.find((e) => e.id === id)!
const startAt = (hour: number) => new Date(2030, 2, 6, hour).toISOString()

const views = [
  { view: 'day', open: () => mount(CalendarDayView, { props: { date: '2030-03-06', memberId: null } }) },
  { view: 'week', open: () => mount(CalendarWeekView, { props: { weekStart: '2030-03-04', memberId: null } }) },
]

function serve(list: TimeEntry[], change: (list: TimeEntry[], answers: number) => void) {
  useActiveWorkspaceId().value = 'w1'
  fakeService({
    'GET /api/time-entries': pagedEntries(list, (answers) => change(list, answers)),
    'GET /api/scheduled-entries': { status: 200, body: { entries: [] } },
  })
}

// Read straight from the DOM and polled at a quarter second: the waits poll 600 blocks while the grid draws
// them on the same thread, and on a busy machine a costlier, faster poll would starve the drawing it awaits.
const drawnIds = (wrapper: VueWrapper) =>
  Array.from((wrapper.element as Element).querySelectorAll('[data-block^="actual:"]'), (block) => block.getAttribute('data-block')!.slice('actual:'.length))
const polled = { ...patience, interval: 250 }
const sorted = (ids: string[]) => [...ids].sort()

afterEach(() => vi.useRealTimers())

describe.each(views)('the $view grid', ({ view, open }) => {
  // Each change is made once, right after the first page is answered.
  it.each<{ name: string; change: (list: TimeEntry[]) => void }>([
    { name: 'an entry already read deleted', change: (list) => list.splice(list.indexOf(at(list, 'd599')), 1) },
    { name: 'an entry not read yet moved earlier (to the newest start)', change: (list) => Object.assign(at(list, 'd0'), { startTime: startAt(22) }) },
    { name: 'an entry already read moved later (to the oldest start)', change: (list) => Object.assign(at(list, 'd599'), { startTime: startAt(6) }) },
    { name: 'an entry added', change: (list) => list.push(entryAt(new Date(2030, 2, 6, 21), 1, { id: 'new', duration: 7200 })) },
  ])('$name between two pages: draws every live entry once', async ({ change }) => {
    const list = busyDay()
    serve(list, (current, answers) => answers === 1 && change(current))
    const wrapper = open()
    await vi.waitFor(async () => {
      await flushPromises()
      expect(sorted(drawnIds(wrapper))).toEqual(sorted(list.map((e) => e.id)))
    }, polled)
    if (view === 'day') {
      const seconds = list.reduce((sum, e) => sum + e.duration!, 0)
      expect(wrapper.get('[data-testid="day-footer"]').text()).toBe(`${list.length} entries ${formatHms(seconds)}`)
    }
    wrapper.unmount()
  })

  it('a range that changes between every two pages: says it could not be read, draws nothing', async () => {
    serve(busyDay(), (current, answers) => current.push(entryAt(new Date(2030, 2, 6, 20), 1, { id: `new${answers}` })))
    const wrapper = open()
    await vi.waitFor(async () => {
      await flushPromises()
      expect(wrapper.find('[data-testid="grid-error"]').text()).toBe('Failed to load the calendar')
    }, polled)
    expect(wrapper.find('[data-block]').exists()).toBe(false)
    expect(wrapper.find('[data-testid="day-footer"]').exists()).toBe(false)
    wrapper.unmount()
  })

  it('draws a big range a slice at a time: one slice at first, the rest in later tasks', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] })
    serve(busyDay(), () => {})
    const wrapper = open()
    // Not vi.waitFor: it would run the timers this test holds back.
    for (let turns = 0; turns < 100 && drawnIds(wrapper).length === 0; turns++) await flushPromises()
    expect(drawnIds(wrapper)).toHaveLength(DRAW_SLICE)
    await vi.runAllTimersAsync()
    expect(sorted(drawnIds(wrapper))).toEqual(sorted(busyDay().map((e) => e.id)))
    wrapper.unmount()
  })
})

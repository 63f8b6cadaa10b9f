// The week and day grids read their range page by page (500 and 100 entries a page) while another device
// may change it, and draw a big range a slice at a time.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { parseDateKey, weekStart } from '@/core/local-days'
import { entryAt } from '@/core/testing/entries'
import { pagedEntries } from '@/core/testing/entry-pages'
import { fakeService } from '@/core/testing/fake-service'
import { formatHms, toDateKey } from '@/core/time-format'
import type { TimeEntry } from '@/core/time-entry-types'
import CalendarDayView from './CalendarDayView.vue'
import CalendarWeekView from './CalendarWeekView.vue'
import { DRAW_SLICE } from '@/core/drawn-in-slices'

// 600 one-minute entries one after another from 7:00 on a day (Wednesday 6 March by default), each a second
// longer than the one before, so that an entry missed or drawn twice shows in the count, the blocks and the sum.
const busyDay = (day = 6, prefix = 'd') =>
  Array.from({ length: 600 }, (_, i) => entryAt(new Date(2030, 2, day, 7, i), 1, { id: `${prefix}${i}`, duration: 60 + i }))
const at = (list: TimeEntry[], id: string) => list.find((e) => e.id === id)!
const startAt = (hour: number) => new Date(2030, 2, 6, hour).toISOString()

// Each view opens on the week or day of the busy day; `show` moves it to the week or day of another date.
const views = [
  {
    view: 'day',
    open: () => mount(CalendarDayView, { props: { date: '2030-03-06', memberId: null } }),
    show: (wrapper: VueWrapper, date: string) => wrapper.setProps({ date }),
  },
  {
    view: 'week',
    open: () => mount(CalendarWeekView, { props: { weekStart: '2030-03-04', memberId: null } }),
    show: (wrapper: VueWrapper, date: string) => wrapper.setProps({ weekStart: weekOf(date) }),
  },
]
const weekOf = (date: string) => toDateKey(weekStart(parseDateKey(date)))

function serve(list: TimeEntry[], change: (list: TimeEntry[], answers: number) => void) {
  useActiveWorkspaceId().value = 'w1'
  fakeService({
    'GET /api/time-entries': pagedEntries(list, (answers) => change(list, answers)),
    'GET /api/scheduled-entries': { status: 200, body: { entries: [] } },
  })
}

const drawnIds = (wrapper: VueWrapper) =>
  Array.from((wrapper.element as Element).querySelectorAll('[data-block^="actual:"]'), (block) => block.getAttribute('data-block')!.slice('actual:'.length))
const sorted = (ids: string[]) => [...ids].sort()

// The grid waits on answers (promises) and draws its slices on timers: the test holds the timers and runs
// them itself, turn by turn, so that how long anything takes on a busy machine changes nothing. A turn lets
// the answers in, then runs the timers due; the turns are counted, never timed.
async function turnUntil(done: () => boolean, { timers = true } = {}): Promise<void> {
  for (let turn = 0; turn < 200 && !done(); turn++) {
    await flushPromises()
    if (timers) await vi.runOnlyPendingTimersAsync()
  }
}

beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout'] }))
afterEach(() => vi.useRealTimers())

describe.each(views)('the $view grid', ({ view, open, show }) => {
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
    const live = () => sorted(list.map((e) => e.id))
    await turnUntil(() => drawnIds(wrapper).length === list.length)
    expect(sorted(drawnIds(wrapper))).toEqual(live())
    if (view === 'day') {
      const seconds = list.reduce((sum, e) => sum + e.duration!, 0)
      expect(wrapper.get('[data-testid="day-footer"]').text()).toBe(`${list.length} entries ${formatHms(seconds)}`)
    }
    wrapper.unmount()
  })

  it('a range that changes between every two pages: says it could not be read, draws nothing', async () => {
    serve(busyDay(), (current, answers) => current.push(entryAt(new Date(2030, 2, 6, 20), 1, { id: `new${answers}` })))
    const wrapper = open()
    await turnUntil(() => wrapper.find('[data-testid="grid-error"]').exists())
    expect(wrapper.get('[data-testid="grid-error"]').text()).toBe('Failed to load the calendar')
    expect(wrapper.find('[data-block]').exists()).toBe(false)
    expect(wrapper.find('[data-testid="day-footer"]').exists()).toBe(false)
    wrapper.unmount()
  })

  it('draws a big range a slice at a time: one slice at first, the rest in later tasks', async () => {
    serve(busyDay(), () => {})
    const wrapper = open()
    await turnUntil(() => drawnIds(wrapper).length > 0, { timers: false })
    expect(drawnIds(wrapper)).toHaveLength(DRAW_SLICE)
    await vi.runAllTimersAsync()
    expect(sorted(drawnIds(wrapper))).toEqual(sorted(busyDay().map((e) => e.id)))
    wrapper.unmount()
  })

  it('starts over once emptied: a big range shown after an empty one is drawn a slice at a time too', async () => {
    const later = busyDay(20, 'l')
    serve([...busyDay(), ...later], () => {})
    const wrapper = open()
    await turnUntil(() => drawnIds(wrapper).length === 600)
    await show(wrapper, '2030-03-13')
    await turnUntil(() => wrapper.find('[data-testid="grid-column"]').exists())
    expect(drawnIds(wrapper)).toEqual([])

    await show(wrapper, '2030-03-20')
    await turnUntil(() => drawnIds(wrapper).length > 0, { timers: false })
    expect(drawnIds(wrapper)).toHaveLength(DRAW_SLICE)
    await vi.runAllTimersAsync()
    expect(sorted(drawnIds(wrapper))).toEqual(sorted(later.map((e) => e.id)))
    wrapper.unmount()
  })
})

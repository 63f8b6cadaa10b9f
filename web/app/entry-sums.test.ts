// Every figure the web app sums from listed entries counts all of them, however many answers that takes.
// (The dashboard, team overview, goals, reports, the calendar month and the list's day totals show sums
// the service counts.)
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { entryAt } from '@/core/testing/entries'
import { pagedEntries } from '@/core/testing/entry-pages'
import { fakeService } from '@/core/testing/fake-service'
import ClientOverviewPage from '@/catalogue/ClientOverviewPage.vue'
import ProjectOverviewPage from '@/catalogue/ProjectOverviewPage.vue'
import TagOverviewPage from '@/catalogue/TagOverviewPage.vue'
import { clientKey, projectKey, tagKey } from '@/catalogue/detail-keys'
import CalendarDayView from '@/dashboard/calendar/CalendarDayView.vue'
import { patience } from '@/core/testing/patience'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })

// 10,500 entries of 10 minutes on project p1 with tag t1: 300 of them in February, the rest this month;
// the 500 oldest are not billable. One answer holds at most 10,000 of them.
const firstStart = new Date(2026, 2, 1).getTime() - 300 * 180_000
const history = Array.from({ length: 10_500 }, (_, i) =>
  entryAt(new Date(firstStart + i * 180_000), 10, { id: `e${i}`, projectId: 'p1', billable: i >= 500, tags: ['t1'] }),
)
// 150 entries of 5 minutes one after another on one calendar day; the day view asks for 100 at a time.
const busyDay = Array.from({ length: 150 }, (_, i) => entryAt(new Date(2030, 2, 6, 0, 5 * i), 5, { id: `d${i}` }))

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(firstStart + 10_500 * 180_000 + 3_600_000))
})
afterEach(() => vi.useRealTimers())

const project = { id: 'p1', name: 'Site', color: '#10b981', description: null, currency: 'CZK', clientId: 'c1', archived: false }
const otherProject = { ...project, id: 'p2', name: 'Other' }

function card(wrapper: VueWrapper, label: string): string {
  const value = wrapper.findAll('[data-testid="stat-value"]').find((v) => v.element.parentElement!.textContent!.includes(label))!
  return `${value.text()} | ${value.element.nextElementSibling?.textContent ?? ''}`
}

const overviewFigures = (wrapper: VueWrapper) => [card(wrapper, 'Total hours'), card(wrapper, 'This month'), card(wrapper, 'Entries')]
// 10,500 × 10 min, 10,000 of them billable; this month 10,200, of which 10,000 billable.
const allCounted = ['1750h 0m | 1666h 40m billable', '1700h 0m | 1666h 40m billable', '10500 | ']

it.each([
  {
    place: 'project overview',
    mount: () => mount(ProjectOverviewPage, { global: { plugins: [router], provide: { [projectKey as symbol]: shallowRef(project) } } }),
    read: overviewFigures,
    expected: allCounted,
  },
  {
    place: 'tag overview',
    mount: () =>
      mount(TagOverviewPage, {
        global: { plugins: [router], provide: { [tagKey as symbol]: shallowRef({ id: 't1', name: 'Deep', color: '#6366f1', createdAt: '2026-01-01T00:00:00Z' }) } },
      }),
    read: overviewFigures,
    expected: allCounted,
  },
  {
    place: 'client overview',
    mount: () =>
      mount(ClientOverviewPage, {
        global: { plugins: [router], provide: { [clientKey as symbol]: shallowRef({ id: 'c1', name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK' }) } },
      }),
    read: overviewFigures,
    expected: allCounted,
  },
  {
    place: 'calendar day footer',
    mount: () => {
      vi.setSystemTime(new Date(2030, 2, 6, 20))
      useActiveWorkspaceId().value = 'w1'
      return mount(CalendarDayView, { props: { date: '2030-03-06', memberId: null } })
    },
    read: (wrapper: VueWrapper) => [wrapper.get('[data-testid="day-footer"]').text()],
    expected: ['150 entries 12h 30m'],
  },
])('the $place counts every entry', async ({ mount: open, read, expected }) => {
  fakeService({
    'GET /api/time-entries': pagedEntries([...history, ...busyDay]),
    'GET /api/scheduled-entries': { status: 200, body: { entries: [] } },
    'GET /api/projects': { status: 200, body: [project, otherProject] },
    'GET /api/projects/stats': { status: 200, body: {} },
  })
  const wrapper = open()
  await vi.waitFor(async () => {
    await flushPromises()
    expect(read(wrapper)).toEqual(expected)
  }, patience)
  wrapper.unmount()
})

import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { shallowRef } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { pagedEntries } from '../core/testing/entry-pages'
import { fakeService } from '../core/testing/fake-service'
import type { TimeEntry } from '../core/time-entry-types'
import type { Project } from '../core/workspace-types'
import { projectKey } from './detail-keys'
import ProjectOverviewPage from './ProjectOverviewPage.vue'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const project: Project = { id: 'p1', name: 'Site', color: '#10b981', description: null, currency: 'CZK', clientId: null, archived: false }
const entry = (id: string, startTime: string, duration: number) => ({ id, description: id, startTime, duration, billable: true })
// One hour on the last day of March, half an hour on the first of April, a quarter on 28 February.
const entries = [entry('april', '2026-04-01T00:00:00.000Z', 1800), entry('march', '2026-03-31T23:59:59.000Z', 3600), entry('february', '2026-02-28T12:00:00.000Z', 900)]

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date('2026-03-20T12:00:00Z'))
})
afterEach(() => vi.useRealTimers())

it('"This month" counts the entries of this month only, not those dated next month', async () => {
  fakeService({
    // Answers as the service does: `from` and `to` bound the start, each only when given.
    'GET /api/time-entries': ({ path }) => {
      const query = new URL(path, 'http://x').searchParams
      const from = Date.parse(query.get('from') ?? '0000-01-01T00:00:00Z')
      const to = Date.parse(query.get('to') ?? '9999-12-31T00:00:00Z')
      const shown = entries.filter((e) => Date.parse(e.startTime) >= from && Date.parse(e.startTime) <= to)
      return { status: 200, body: { entries: shown, total: shown.length } }
    },
    'GET /api/projects/stats': { status: 200, body: {} },
  })
  const wrapper = mount(ProjectOverviewPage, { global: { plugins: [router], provide: { [projectKey as symbol]: shallowRef(project) } } })
  await flushPromises()

  const card = (label: string) => wrapper.findAll('[data-testid="stat-value"]').find((value) => value.element.parentElement!.textContent!.includes(label))!.text()
  expect([card('Total hours'), card('This month')]).toEqual(['1h 45m', '1h 0m'])
  wrapper.unmount()
})

describe('"Total hours" of a history longer than one page, changed while it is read', () => {
  // 5,003 entries a minute apart before the month, more than one page of a sum: the newest a minute long,
  // the oldest an hour, every other one second.
  const seconds = (i: number) => (i === 0 ? 60 : i === 5002 ? 3600 : 1)
  const onProject = (id: string, startTime: string, duration: number) => ({ ...entry(id, startTime, duration), projectId: 'p1', timeEntryTags: [] }) as unknown as TimeEntry
  const history = () => Array.from({ length: 5003 }, (_, i) => onProject(`h${i}`, new Date(Date.parse('2026-02-01T00:00:00Z') - i * 60_000).toISOString(), seconds(i)))
  // The first answer is the recent entries; the sum's pages follow.
  const firstSumPage = 2

  async function mountOverview(list: ReturnType<typeof history>, change: (list: ReturnType<typeof history>, answers: number) => void) {
    fakeService({
      'GET /api/time-entries': pagedEntries(list, (answers) => change(list, answers)),
      'GET /api/projects/stats': { status: 200, body: {} },
    })
    const wrapper = mount(ProjectOverviewPage, { global: { plugins: [router], provide: { [projectKey as symbol]: shallowRef(project) } } })
    await flushPromises()
    return wrapper
  }

  it('the newest entry deleted before the second page is read: the total and the count take every live entry once', async () => {
    const wrapper = await mountOverview(history(), (list, answers) => answers === firstSumPage && list.splice(0, 1))
    const values = wrapper.findAll('[data-testid="stat-value"]').map((value) => value.text())
    // The hour and 5,001 seconds, over 5,002 entries.
    expect([values[0], values[2]]).toEqual(['2h 23m 21s', '5002'])
    wrapper.unmount()
  })

  it('a history that changes between every two pages: says the figures could not be read and shows none', async () => {
    const wrapper = await mountOverview(history(), (list, answers) => list.unshift(onProject(`new${answers}`, '2026-01-31T00:00:00.000Z', 1)))
    expect(wrapper.get('[role="alert"]').text()).toBe('Failed to load figures')
    expect(wrapper.findAll('[data-testid="stat-value"]')).toHaveLength(0)
    wrapper.unmount()
  })
})

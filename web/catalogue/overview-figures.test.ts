// The figures of the project, client and tag overviews: each sums every entry it covers (a client's over all
// of its projects), and its entry count comes from the read that makes the hours, so that the two agree
// whatever changes meanwhile.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { shallowRef, type Component } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { entryAt } from '../core/testing/entries'
import { pagedEntries } from '../core/testing/entry-pages'
import { fakeService } from '../core/testing/fake-service'
import { formatHms } from '../core/time-format'
import type { TimeEntry } from '../core/time-entry-types'
import type { Client, Project, Tag } from '../core/workspace-types'
import ClientOverviewPage from './ClientOverviewPage.vue'
import { clientKey, projectKey, tagKey } from './detail-keys'
import ProjectOverviewPage from './ProjectOverviewPage.vue'
import TagOverviewPage from './TagOverviewPage.vue'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const project = (id: string, clientId: string | null): Project => ({ id, name: id, color: '#10b981', description: null, currency: 'CZK', clientId, archived: false })
const client: Client = { id: 'c1', name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK' }
const tag: Tag = { id: 't1', name: 'review', color: '#888888', createdAt: '2026-01-01T00:00:00Z' }
const projects = [project('p1', 'c1'), project('p2', 'c1'), project('p3', 'c2')]

const on = (id: string, projectId: string, day: string, seconds: number, tags: string[] = []) =>
  entryAt(new Date(`${day}T09:00:00Z`), seconds / 60, { id, projectId, tags, duration: seconds })
// "gone" is deleted once the first read (the latest entries) is answered, before the sums are read.
const history = (): TimeEntry[] => [
  on('gone', 'p1', '2026-03-15', 7200, ['t1']),
  on('a', 'p1', '2026-03-10', 3600, ['t1']),
  on('b', 'p2', '2026-03-05', 1800, ['t1']),
  on('c', 'p2', '2026-02-10', 900),
  on('d', 'p1', '2026-01-10', 600),
  on('e', 'p3', '2026-03-01', 60, ['t1']),
]

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date('2026-03-20T12:00:00Z'))
})
afterEach(() => vi.useRealTimers())

it.each<{ name: string; page: Component; provide: object; total: number; month: number; count: number }>([
  { name: 'a project', page: ProjectOverviewPage, provide: { [projectKey as symbol]: shallowRef(projects[0]) }, total: 3600 + 600, month: 3600, count: 2 },
  // Two projects, so that a client summed over its first project only shows.
  { name: 'a client of two projects', page: ClientOverviewPage, provide: { [clientKey as symbol]: shallowRef(client) }, total: 3600 + 1800 + 900 + 600, month: 3600 + 1800, count: 4 },
  { name: 'a tag', page: TagOverviewPage, provide: { [tagKey as symbol]: shallowRef(tag) }, total: 3600 + 1800 + 60, month: 3600 + 1800 + 60, count: 3 },
])('the overview of $name counts and sums every live entry it covers, one deleted meanwhile left out', async ({ page, provide, total, month, count }) => {
  const list = history()
  fakeService({
    'GET /api/time-entries': pagedEntries(list, (answers) => answers === 1 && list.splice(0, 1)),
    'GET /api/projects': { status: 200, body: projects },
    'GET /api/projects/stats': { status: 200, body: {} },
  })
  const wrapper = mount(page, { global: { plugins: [router], provide } })
  await flushPromises()

  const card = (label: string) => wrapper.findAll('[data-testid="stat-value"]').find((value) => value.element.parentElement!.textContent!.includes(label))!.text()
  expect([card('Total hours'), card('This month'), card('Entries')]).toEqual([formatHms(total), formatHms(month), String(count)])
  wrapper.unmount()
})

it("says why the sums could not be read, in the service's words", async () => {
  fakeService({
    'GET /api/time-entries': ({ path }) =>
      new URL(path, 'http://x').searchParams.get('limit') === '10' ? pagedEntries(history())({ path } as never) : { status: 503, body: { statusMessage: 'Entries are being moved, try again shortly' } },
    'GET /api/projects/stats': { status: 200, body: {} },
  })
  const wrapper = mount(ProjectOverviewPage, { global: { plugins: [router], provide: { [projectKey as symbol]: shallowRef(projects[0]) } } })
  await flushPromises()
  expect(wrapper.get('[role="alert"]').text()).toBe('Entries are being moved, try again shortly')
  wrapper.unmount()
})

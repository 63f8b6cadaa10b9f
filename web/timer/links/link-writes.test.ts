// Every write of an entry's links, from the timer bar and from an entry row, made while an earlier one is
// slow: the service keeps the last act, and the screen shows it.
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { TimeEntryLink } from '../../core/entry-link'
import type { Integration } from '../../core/integration-types'
import { useIntegrations } from '../../core/integrations'
import { useTags } from '../../core/requests/tags'
import { lineSettled } from '../../core/save-line'
import { entryAt } from '../../core/testing/entries'
import { apiError, createFakeApi, deferred, type FakeApi, type FakeRequest } from '../../core/testing/fake-api'
import { joinWorkspaces } from '../../core/testing/workspaces'
import type { TimeEntry } from '../../core/time-entry-types'
import TimerControls from '../bar/TimerControls.vue'
import TimeEntryList from '../list/TimeEntryList.vue'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const catalogue: Integration[] = [
  {
    id: 'redmine',
    name: 'Redmine',
    capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: true, canImportProjects: true, canMultipleInstances: true },
    settingsFields: [],
    instances: [
      { instanceId: 'c1', name: 'Work tracker', enabled: true, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} },
    ],
  },
]

const issue = (n: number) => ({ id: String(n), key: `#${n}`, title: `Issue ${n}`, url: `https://tracker.example/issues/${n}` })

function storedLink(n: number, activityId: number | null, extra: Partial<TimeEntryLink> = {}): TimeEntryLink {
  const { id, key, title, url } = issue(n)
  return { integrationId: 'redmine', instanceId: 'c1', linkType: 'issue', externalIssueId: id, externalIssueKey: key, externalIssueTitle: title, externalIssueUrl: url, activityId, ...extra }
}

/**
 * The service's links of entry e1 to connection c1. A write is stored when it is answered, so a slow one
 * that was overtaken lands last; the next write asked to be slow is held until released.
 */
// Requests held by a test, released after it whatever happened, so that no line stays busy for the next.
let held: Array<() => void> = []

function linkService(start: TimeEntryLink | null) {
  let link = start
  const pushes: Array<number | string | null | undefined> = []
  let holdNext = false
  const arrive = async () => {
    if (!holdNext) return
    holdNext = false
    const answer = deferred<void>()
    held.push(() => answer.resolve())
    await answer.promise
  }
  api.on('PUT', '/api/time-entries/e1/links/c1', async (r: FakeRequest) => {
    await arrive()
    const body = r.body as Omit<TimeEntryLink, 'integrationId'>
    link = { integrationId: 'redmine', instanceId: 'c1', ...body, activityId: body.activityId ?? null, pushError: null, pushedAt: null }
    return {}
  })
  api.on('DELETE', '/api/time-entries/e1/links/c1', async () => {
    await arrive()
    if (!link) return apiError(404, 'No such link')
    link = null
  })
  api.on('POST', '/api/time-entries/e1/links/c1/retry', async () => {
    await arrive()
    if (!link) return apiError(404, 'No such link')
    pushes.push(link.activityId)
    link = { ...link, pushError: null, pushedAt: '2026-03-07T11:00:00Z' }
    return { ok: true, link }
  })
  return {
    links: () => (link ? [link] : []),
    pushes,
    holdNextWrite: () => (holdNext = true),
    release: () => held.shift()?.(),
  }
}

type Service = ReturnType<typeof linkService>

/** The timer bar with e1 running, its Work tracker row open. */
async function mountBar(service: Service) {
  const running = { ...entryAt(new Date(Date.now() - 600_000), 0, { id: 'e1' }), endTime: null, duration: null }
  api.on('GET', '/api/time-entries/current', () => ({ ...running, links: service.links() }))
  api.on('PUT', '/api/time-entries/e1', () => ({ ...running, links: service.links() }))
  const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
  await flushPromises()
  await wrapper.get('[aria-label="Work tracker link options"]').trigger('click')
  await flushPromises()
  return wrapper
}

/** The list with the ended entry e1, shown again as the service has it after each save of the row, its link panel open. */
async function mountRow(service: Service) {
  const ended = () => entryAt(new Date(2026, 2, 7, 9), 30, { id: 'e1', links: service.links() })
  await useIntegrations().fetch()
  await useTags().fetch()
  let wrapper: VueWrapper | undefined
  wrapper = mount(TimeEntryList, {
    props: { entries: [ended()], onSave: () => void wrapper?.setProps({ entries: [ended()] }) },
    attachTo: document.body,
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  await flushPromises()
  if (!wrapper.find('[data-testid="entry-link-panel"]').exists()) await wrapper.get('[data-testid="entry-links-toggle"]').trigger('click')
  await flushPromises()
  return wrapper
}

const pickIssue = (n: number | null) => (wrapper: VueWrapper) =>
  wrapper.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('link', 'issue', n === null ? null : issue(n))
const chooseActivity = (id: number) => (wrapper: VueWrapper) => wrapper.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('update:activityId', id)
const click = (title: string) => (wrapper: VueWrapper) => wrapper.get(`button[title="${title}"]`).trigger('click')

const linkRow = (wrapper: VueWrapper) => wrapper.get('[data-testid="link-row"]').text()
const pills = (wrapper: VueWrapper) => wrapper.findAll('[data-testid="entry-link-pill"]').map((pill) => pill.text())

interface Case {
  screen: 'bar' | 'row'
  start: TimeEntryLink | null
  first: (wrapper: VueWrapper) => unknown
  later: (wrapper: VueWrapper) => unknown
  /** The service's link afterwards (issue, activity) and the activities its pushes went under. */
  stored: [string, number | null] | null
  pushes?: Array<number | null>
  shows: (wrapper: VueWrapper) => void
}

const cases: Array<[string, Case]> = [
  ['a link from the bar, then clearing it', {
    screen: 'bar', start: null, first: pickIssue(102), later: pickIssue(null), stored: null,
    shows: (w) => expect(w.find('[data-testid="timer-link-label"]').exists()).toBe(false),
  }],
  ['an unlink from the bar, then another issue', {
    screen: 'bar', start: storedLink(101, 9), first: pickIssue(null), later: pickIssue(102), stored: ['102', 9],
    shows: (w) => expect(w.get('[data-testid="timer-link-label"]').text()).toBe('#102'),
  }],
  ['an activity from the bar, then the one before again', {
    screen: 'bar', start: storedLink(101, 9), first: chooseActivity(10), later: chooseActivity(9), stored: ['101', 9],
    shows: (w) => expect(linkRow(w)).toContain('Development'),
  }],
  ['an activity from a row, then a retried push', {
    screen: 'row', start: storedLink(101, 9, { pushError: 'Activity is closed' }), first: chooseActivity(10), later: click('Retry sync'),
    stored: ['101', 10], pushes: [10],
    shows: (w) => {
      expect(linkRow(w)).toContain('Design')
      expect(w.find('[data-testid="link-status-synced"]').exists()).toBe(true)
    },
  }],
  ['a retried push from a row, then removing the link', {
    screen: 'row', start: storedLink(101, 9, { pushError: 'Activity is closed' }), first: click('Retry sync'), later: click('Remove link'),
    stored: null, pushes: [9],
    shows: (w) => expect(pills(w)).toEqual([]),
  }],
  ['a link removed from a row, then another issue', {
    screen: 'row', start: storedLink(101, 9), first: click('Remove link'), later: pickIssue(102), stored: ['102', 9],
    shows: (w) => expect(pills(w)).toEqual([expect.stringContaining('#102')]),
  }],
]

beforeEach(() => {
  joinWorkspaces({ w1: 'owner' })
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 7, 12))
  api = createFakeApi()
  api.on('GET', '/api/integrations', () => catalogue)
  api.on('GET', '/api/projects', () => [])
  api.on('GET', '/api/tags', () => [])
  api.on('GET', '/api/time-entries/suggestions', () => [])
  api.on('GET', '/api/integrations/c1/activities', () => [
    { id: 9, name: 'Development' },
    { id: 10, name: 'Design' },
  ])
})

afterEach(() => {
  for (const release of held.splice(0)) release()
  vi.useRealTimers()
  document.body.innerHTML = ''
})

describe('a link write while an earlier one of the entry is slow', () => {
  it.each(cases)('%s: the service and the screen end with the later act', async (_, { screen, start, first, later, stored, pushes = [], shows }) => {
    const service = linkService(start)
    const wrapper = screen === 'bar' ? await mountBar(service) : await mountRow(service)
    service.holdNextWrite()
    await first(wrapper)
    await flushPromises()
    await later(wrapper)
    await flushPromises()
    service.release()
    await lineSettled()
    await flushPromises()

    expect(service.links().map((link) => [link.externalIssueId, link.activityId])).toEqual(stored ? [stored] : [])
    expect(service.pushes).toEqual(pushes)
    shows(wrapper)
  })
})

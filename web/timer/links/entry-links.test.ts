import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Integration } from '../../core/integration-types'
import { useIntegrations } from '../../core/integrations'
import { useTags } from '../../core/requests/tags'
import { showToast } from '../../core/ui/toast'
import type { TimeEntryLink } from '../../core/entry-link'
import TimeEntryList from '../list/TimeEntryList.vue'
import { entryAt } from '../../core/testing/entries'
import { apiError, createFakeApi, type FakeApi } from '../../core/testing/fake-api'
import type { TimeEntry } from '../../core/time-entry-types'
import { entryDrafts, entryFields } from '../../core/entry-drafts'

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
      {
        instanceId: 'c1',
        name: 'Work tracker',
        enabled: true,
        settings: {},
        tagMappings: { design: '10' },
        projectMappings: {},
        activityMappings: { default: 9 },
        customFieldMappings: {},
      },
    ],
  },
]

const failedLink: TimeEntryLink = {
  integrationId: 'redmine',
  instanceId: 'c1',
  linkType: 'issue',
  externalIssueId: '101',
  externalIssueKey: '#101',
  externalIssueTitle: 'Fix login',
  externalIssueUrl: 'https://tracker.example/issues/101',
  activityId: 9,
  pushError: 'Activity cannot be blank',
  pushedAt: null,
}

const day = new Date(2026, 2, 7, 9)

async function mountList(entries: TimeEntry[]) {
  await useIntegrations().fetch()
  await useTags().fetch()
  const saves: Array<[string, { tagIds?: string[] }]> = []
  const wrapper = mount(TimeEntryList, {
    // A save sends the row's draft: what it shows is what the save carries.
    props: { entries, onSave: (entry: TimeEntry) => void saves.push([entry.id, entryDrafts.values(entry.id, entryFields(entry))]) },
    attachTo: document.body,
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  await flushPromises()
  return Object.assign(wrapper, { saves })
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(new Date(2026, 2, 7, 12))
  api = createFakeApi()
  api.on('GET', '/api/integrations', () => catalogue)
  api.on('GET', '/api/tags', () => [{ id: 'design', name: 'design', color: '#ec4899' }])
  api.on('GET', '/api/integrations/c1/activities', () => [
    { id: 9, name: 'Development' },
    { id: 10, name: 'Design' },
  ])
  vi.mocked(showToast).mockClear()
})

afterEach(() => {
  vi.useRealTimers()
  document.body.innerHTML = ''
})

describe('retrying a failed push', () => {
  it('retries every entry of a merged row and reports the shown entry’s answer', async () => {
    const first = entryAt(day, 30, { id: 'e1', links: [failedLink] })
    const second = entryAt(new Date(2026, 2, 7, 8), 30, { id: 'e2', links: [failedLink] })
    api.on('POST', '/api/time-entries/e1/links/c1/retry', () => ({ ok: true, link: { ...failedLink, pushError: null, pushedAt: '2026-03-07T11:00:00Z' } }))
    api.on('POST', '/api/time-entries/e2/links/c1/retry', () => ({ ok: false, error: 'still down' }))
    const wrapper = await mountList([first, second])

    const group = wrapper.get('[data-testid="entry-group-row"]')
    await group.get('button[title="Retry sync"]').trigger('click')
    await flushPromises()

    expect(api.sent('POST', /\/retry$/).map((r) => r.path)).toEqual([
      '/api/time-entries/e1/links/c1/retry',
      '/api/time-entries/e2/links/c1/retry',
    ])
    expect(showToast).toHaveBeenCalledTimes(1)
    expect(showToast).toHaveBeenCalledWith({ title: 'Synced', color: 'primary' })
    expect(group.find('[data-testid="link-status-synced"]').exists()).toBe(true)
  })

  it.each([
    ['a failed push', () => ({ ok: false, error: 'Activity cannot be blank' }), { title: 'Sync failed', description: 'Activity cannot be blank', color: 'error' }],
    ['a failed request', () => apiError(502, 'Bad gateway'), { title: 'Retry failed', description: 'Bad gateway', color: 'error' }],
  ])('reports %s', async (_name, answer, toast) => {
    api.on('POST', '/api/time-entries/e1/links/c1/retry', answer)
    const wrapper = await mountList([entryAt(day, 30, { id: 'e1', links: [failedLink] })])
    await wrapper.get('button[title="Retry sync"]').trigger('click')
    await flushPromises()
    expect(showToast).toHaveBeenCalledWith(toast)
  })
})

describe('the link panel of a single row', () => {
  it('opens by itself when a pushing link lacks its activity, and a chosen activity relinks, tags and saves', async () => {
    const entry = entryAt(day, 30, { id: 'e1', links: [{ ...failedLink, activityId: null, pushError: null }] })
    api.on('PUT', '/api/time-entries/e1/links/c1', () => ({}))
    const wrapper = await mountList([entry])
    expect(wrapper.find('[data-testid="entry-link-panel"]').exists()).toBe(true)

    wrapper.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('update:activityId', 10)
    await flushPromises()

    expect(api.sent('PUT', '/api/time-entries/e1/links/c1')[0].body).toMatchObject({ externalIssueId: '101', activityId: 10 })
    const saves = wrapper.saves
    expect(saves.at(-1)?.[0]).toBe('e1')
    expect(saves.at(-1)?.[1].tagIds).toEqual(['design'])
  })

  it('unlinks with the pill’s remove button and saves the row', async () => {
    api.on('DELETE', '/api/time-entries/e1/links/c1', () => undefined)
    const wrapper = await mountList([entryAt(day, 30, { id: 'e1', links: [failedLink] })])
    await wrapper.get('button[title="Remove link"]').trigger('click')
    await flushPromises()
    expect(api.sent('DELETE', '/api/time-entries/e1/links/c1')).toHaveLength(1)
    expect(wrapper.saves).toHaveLength(1)
  })
})

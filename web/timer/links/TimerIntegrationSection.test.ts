import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Integration, IntegrationConnection } from '../../core/integration-types'
import { showToast } from '../../core/ui/toast'
import TimerControls from '../bar/TimerControls.vue'
import ProjectMenu from '../controls/ProjectMenu.vue'
import { entryAt } from '../../core/testing/entries'
import { joinWorkspaces } from '../../core/testing/workspaces'
import { apiError, createFakeApi, type FakeApi } from '../../core/testing/fake-api'
import type { TimeEntry } from '../../core/time-entry-types'
import { useTimer } from '../use-timer'
import { useTimerForm } from '../use-timer-form'
import { OPEN_ROWS_KEY } from './use-timer-link-section'

let api: FakeApi
vi.mock('../../core/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../core/api')>()),
  apiFetch: (...args: Parameters<FakeApi['apiFetch']>) => api.apiFetch(...args),
}))
vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

let current: TimeEntry | null = null
let tags: Array<{ id: string; name: string; color: string }>
let projects: Array<{ id: string; name: string; color: string; archived: boolean }>

function connection(extra: Partial<IntegrationConnection> = {}): IntegrationConnection {
  return {
    instanceId: 'c1',
    name: 'Work tracker',
    enabled: true,
    settings: {},
    tagMappings: { design: '10' },
    projectMappings: {},
    activityMappings: {},
    customFieldMappings: {},
    ...extra,
  }
}

function catalogue(instance = connection()): Integration[] {
  return [
    {
      id: 'redmine',
      name: 'Redmine',
      capabilities: { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: true, canMultipleInstances: true },
      settingsFields: [],
      instances: [instance],
    },
  ]
}

const issue = {
  type: 'issue' as const,
  id: '102',
  key: '#102',
  title: 'Add CSV export',
  url: 'https://tracker.example/issues/102',
  projectId: 'x1',
  projectName: 'Website',
}

async function mountBar(instance = connection()) {
  api.on('GET', '/api/integrations', () => catalogue(instance))
  const wrapper = mount(TimerControls, {
    attachTo: document.body,
    global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } },
  })
  await flushPromises()
  return wrapper
}

type Wrapper = Awaited<ReturnType<typeof mountBar>>

async function openRow(wrapper: Wrapper) {
  await wrapper.get('[aria-label="Work tracker link options"]').trigger('click')
  await flushPromises()
}

async function pickIssue(wrapper: Wrapper) {
  await wrapper.get('[data-testid="timer-links"] input').setValue('#102')
  await flushPromises()
  await wrapper.get('[role="option"]').trigger('mousedown')
  await flushPromises()
}

/** Chooses an activity through the row component, as the activity menu does. */
async function chooseActivity(wrapper: Wrapper, activityId: number | null) {
  wrapper.getComponent({ name: 'IntegrationInstanceRow' }).vm.$emit('update:activityId', activityId)
  await flushPromises()
}

beforeEach(() => {
  joinWorkspaces({ w1: 'owner' })
  current = null
  tags = [
    { id: 'design', name: 'design', color: '#ec4899' },
    { id: 'other', name: 'other', color: '#888888' },
  ]
  projects = [
    { id: 'p1', name: 'WEBSITE', color: '#3b82f6', archived: true },
    { id: 'p2', name: 'website', color: '#3b82f6', archived: false },
  ]
  api = createFakeApi()
  api.on('GET', '/api/projects', () => projects)
  api.on('GET', '/api/tags', () => tags)
  api.on('GET', '/api/time-entries/suggestions', () => [])
  api.on('GET', '/api/time-entries/current', () => current)
  api.on('GET', '/api/integrations/c1/search', () => ({ targets: [issue] }))
  api.on('GET', '/api/integrations/c1/activities', () => [
    { id: 9, name: 'Development' },
    { id: 10, name: 'Design' },
  ])
  api.on('PUT', /\/links\/c1$/, () => ({}))
  api.on('PATCH', '/api/integrations/c1/tag-mappings', () => ({}))
  api.on('PATCH', '/api/integrations/c1/project-mappings', () => ({}))
  vi.mocked(showToast).mockClear()
})

afterEach(() => {
  document.body.innerHTML = ''
})

describe('links picked before a timer runs', () => {
  it('wait as pending links and go to the new entry at its start', async () => {
    const wrapper = await mountBar()
    await openRow(wrapper)
    await pickIssue(wrapper)
    expect(wrapper.get('[data-testid="timer-link-label"]').text()).toBe('#102')
    expect(wrapper.get('[data-testid="timer-discard"]').attributes('aria-label')).toBe('Clear entry')
    await chooseActivity(wrapper, 10)

    api.on('POST', '/api/time-entries/start', (r) => {
      current = { ...entryAt(new Date(), 0, r.body as Partial<TimeEntry>), id: 'e1', endTime: null }
      return current
    })
    api.on('PUT', /\/links\/c1$/, (r) => {
      current = { ...current!, links: [{ integrationId: 'redmine', instanceId: 'c1', ...(r.body as object) } as never] }
      return {}
    })
    await wrapper.get('[aria-label="Start timer"]').trigger('click')
    await flushPromises()

    const [linked] = api.sent('PUT', '/api/time-entries/e1/links/c1')
    expect(linked.body).toEqual({
      linkType: 'issue',
      externalIssueId: '102',
      externalIssueKey: '#102',
      externalIssueTitle: 'Add CSV export',
      externalIssueUrl: 'https://tracker.example/issues/102',
      activityId: 10,
    })
    // Nothing waits any more: stopping and clearing sends no second link.
    expect(wrapper.get('[data-testid="timer-link-label"]').text()).toBe('#102')
    await wrapper.get('[data-testid="timer-discard"]').trigger('click')
    expect(api.sent('PUT', /\/links\//)).toHaveLength(1)
  })

  it('names a picked issue the service refuses to link once the timer has started', async () => {
    const wrapper = await mountBar()
    await openRow(wrapper)
    await pickIssue(wrapper)
    api.on('POST', '/api/time-entries/start', (r) => {
      current = { ...entryAt(new Date(), 0, r.body as Partial<TimeEntry>), id: 'e1', endTime: null }
      return current
    })
    api.on('PUT', /\/links\/c1$/, () => apiError(400, 'The connection is disabled'))
    await wrapper.get('[aria-label="Start timer"]').trigger('click')
    await flushPromises()

    expect(api.sent('PUT', '/api/time-entries/e1/links/c1')).toHaveLength(1)
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to link #102', description: 'The connection is disabled', color: 'error' })
  })

  it('opens the mapping prompt for an unmapped outside project, whose "Create" reuses an open project of that name', async () => {
    const wrapper = await mountBar()
    await openRow(wrapper)
    await pickIssue(wrapper)
    expect(wrapper.text()).toContain('"Website" is not mapped.')

    const create = wrapper.findAll('button').find((b) => b.text() === 'Create "Website"')!
    await create.trigger('click')
    await flushPromises()
    expect(api.sent('PATCH', '/api/integrations/c1/project-mappings')[0].body).toEqual({ x1: 'p2' })
    expect(api.sent('POST', '/api/projects')).toHaveLength(0)
    expect(useTimerForm().projectId.value).toBe('p2')
    expect(wrapper.text()).not.toContain('is not mapped.')
  })

  it('sets the mapped project of a picked issue', async () => {
    const wrapper = await mountBar(connection({ projectMappings: { x1: 'p2' } }))
    await openRow(wrapper)
    await pickIssue(wrapper)
    expect(useTimerForm().projectId.value).toBe('p2')
    expect(wrapper.text()).not.toContain('is not mapped.')
  })
})

describe('the activity and its automatic tag', () => {
  it('adds the mapped tag, swaps it for the next activity, and removes it when cleared', async () => {
    const wrapper = await mountBar(connection({ tagMappings: { design: '10', other: '9' } }))
    await openRow(wrapper)
    const form = useTimerForm()

    await chooseActivity(wrapper, 10)
    expect(form.tagIds.value).toEqual(['design'])
    await chooseActivity(wrapper, 9)
    expect(form.tagIds.value).toEqual(['other'])
    await chooseActivity(wrapper, null)
    expect(form.tagIds.value).toEqual([])
  })

  it('asks for a tag for an activity without one, and "Create" makes, maps and adds it', async () => {
    const wrapper = await mountBar()
    await openRow(wrapper)
    api.on('POST', '/api/tags', (r) => ({ id: 'dev', color: '#64748b', ...(r.body as object) }))

    await chooseActivity(wrapper, 9)
    expect(wrapper.text()).toContain('"Development" has no tag mapping.')
    const create = wrapper.findAll('button').find((b) => b.text() === 'Create "Development"')!
    await create.trigger('click')
    await flushPromises()

    expect(api.sent('POST', '/api/tags')[0].body).toMatchObject({ name: 'Development' })
    expect(api.sent('PATCH', '/api/integrations/c1/tag-mappings')[0].body).toEqual({ design: '10', dev: '9' })
    expect(useTimerForm().tagIds.value).toEqual(['dev'])
    expect(wrapper.text()).not.toContain('has no tag mapping.')
  })
})

describe('only the user\'s own choice moves the activity', () => {
  it.each<[string, (wrapper: Wrapper) => Promise<void>, object[]]>([
    ['the user chooses the project: its activity\'s tag follows, and both are saved', async (wrapper) => {
      wrapper.getComponent(ProjectMenu).vm.$emit('update:modelValue', 'p2')
    }, [{ projectId: 'p2' }, { tagIds: ['design'] }]],
    ['a re-read brings the project chosen elsewhere: nothing follows, nothing is saved', async () => {
      current = { ...current!, projectId: 'p2' }
      await useTimer().fetchCurrent()
    }, []],
  ])('%s', async (_, change, saved) => {
    current = { ...entryAt(new Date(Date.now() - 600_000), 0, { id: 'run', projectId: null }), endTime: null, duration: null }
    api.on('PUT', '/api/time-entries/run', (r) => (current = { ...current!, ...(r.body as object) }))
    const wrapper = await mountBar(connection({ activityMappings: { projects: { p2: 10 } } }))
    await openRow(wrapper)
    await change(wrapper)
    await flushPromises()
    expect(api.sent('PUT', '/api/time-entries/run').map((r) => r.body)).toEqual(saved)
  })
})

describe('the open rows', () => {
  it.each([
    ['unreadable', 'not json', false, '["c1"]'],
    ['naming a vanished connection', '["gone","c1"]', true, '["c1"]'],
  ])('stored %s', async (_name, stored, openAtStart, after) => {
    localStorage.setItem(OPEN_ROWS_KEY, stored)
    const wrapper = await mountBar()
    expect(wrapper.find('[data-testid="link-row"]').exists()).toBe(openAtStart)
    if (!openAtStart) await openRow(wrapper)
    expect(localStorage.getItem(OPEN_ROWS_KEY)).toBe(after)
  })
})

describe('links picked while a timer runs', () => {
  it.each([
    ['links the running entry at once', () => ({}), null],
    ['reports a refused link', () => apiError(422, 'Issue is closed'), { title: 'Failed to link', description: 'Issue is closed', color: 'error' }],
  ])('%s', async (_name, answer, toast) => {
    current = { ...entryAt(new Date(), 0), id: 'e9', endTime: null }
    const wrapper = await mountBar()
    api.on('PUT', '/api/time-entries/e9', () => current)
    api.on('PUT', '/api/time-entries/e9/links/c1', answer)
    await openRow(wrapper)
    const reads = api.sent('GET', '/api/time-entries/current').length
    await pickIssue(wrapper)

    expect(api.sent('PUT', '/api/time-entries/e9/links/c1')).toHaveLength(1)
    if (toast) {
      expect(showToast).toHaveBeenCalledWith(toast)
    } else {
      expect(showToast).not.toHaveBeenCalled()
      expect(api.sent('GET', '/api/time-entries/current').length).toBeGreaterThan(reads)
    }
  })
})

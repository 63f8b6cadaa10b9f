import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import type { Integration } from '@/core/integration-types'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { useIntegrations } from '@/core/integrations'
import { deferred, fakeService, type FakeService } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { showToast } from '@/core/ui/toast'
import { useWorkspaces } from '@/core/workspaces'
import ConnectionFrame from '../ConnectionFrame.vue'
import CustomFieldMappingsPage from '../CustomFieldMappingsPage.vue'
import DefaultActivitiesPage from '../DefaultActivitiesPage.vue'
import ProjectMappingsPage from '../ProjectMappingsPage.vue'
import TagMappingsPage from '../TagMappingsPage.vue'
import FieldValue from './FieldValue.vue'
import NullableSelect from './NullableSelect.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const catalogue: Integration[] = [
  {
    id: 'tracker',
    name: 'Tracker',
    capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: true, canImportProjects: false, canMultipleInstances: false },
    settingsFields: [],
    instances: [
      { instanceId: 'c1', name: '', enabled: true, settings: {}, tagMappings: { t1: '9' }, projectMappings: {}, activityMappings: {}, customFieldMappings: {} },
    ],
  },
]
const tags = [
  { id: 't1', name: 'design', color: '#ec4899', createdAt: '2026-01-01T00:00:00Z' },
  { id: 't2', name: 'review', color: '#22c55e', createdAt: '2026-01-01T00:00:00Z' },
]

let service: FakeService
let answers: Array<ReturnType<typeof deferred<void>>>
/** The tag mappings as the service stores them (another device may change them). */
let storedTags: Record<string, string>

beforeEach(() => {
  vi.useFakeTimers()
  answers = []
  storedTags = { ...catalogue[0]!.instances[0]!.tagMappings }
  const withStoredTags = (): Integration[] => [{ ...catalogue[0]!, instances: [{ ...catalogue[0]!.instances[0]!, tagMappings: { ...storedTags } }] }]
  service = fakeService({
    'GET /api/integrations': () => ({ status: 200, body: withStoredTags() }),
    'GET /api/tags': { status: 200, body: tags },
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }] },
    'PATCH /api/integrations/c1/tag-mappings': async ({ json }) => {
      const answer = deferred<void>()
      answers.push(answer)
      await answer.promise
      storedTags = json as Record<string, string>
      return { status: 200, body: {} }
    },
  })
})
afterEach(() => vi.useRealTimers())

async function openTagMappings(screen = 'tag-mappings') {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      {
        path: '/settings/integrations/:instanceId',
        component: ConnectionFrame,
        children: [
          { path: 'tag-mappings', component: TagMappingsPage },
          { path: 'default-activities', component: DefaultActivitiesPage },
          { path: 'project-mappings', component: ProjectMappingsPage },
          { path: 'custom-field-mappings', component: CustomFieldMappingsPage },
        ],
      },
      { path: '/elsewhere', component: { render: () => null } },
    ],
  })
  await router.push(`/settings/integrations/c1/${screen}`)
  const wrapper = mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] } })
  await flushPromises()
  const choose = async (row: number, activity: string | null) => {
    wrapper.findAllComponents(NullableSelect)[row]!.vm.$emit('change', activity)
    await flushPromises()
  }
  const sent = () => service.requests.filter((r) => r.method === 'PATCH').map((r) => JSON.parse(r.body!))
  return { wrapper, choose, sent, router }
}

describe('a mapping screen', () => {
  it('keeps a change made while a save runs when the cache takes up that save, and sends it next', async () => {
    const { wrapper, choose, sent } = await openTagMappings()
    expect(wrapper.text()).toContain('Map tags to activities.')
    await choose(1, '10')
    await vi.advanceTimersByTimeAsync(600)
    expect(sent()).toEqual([{ t1: '9', t2: '10' }])
    expect(wrapper.text()).toContain('Saving...')

    await choose(0, null)
    answers[0]!.resolve()
    await flushPromises()
    expect(sent()).toEqual([{ t1: '9', t2: '10' }, { t2: '10' }])
    answers[1]!.resolve()
    await flushPromises()
    expect(wrapper.text()).toContain('Saved')
  })

  it("puts the user's change on top of the mapping as stored when the save goes, keeping what another device changed", async () => {
    const { choose, sent } = await openTagMappings()
    await choose(1, '10')
    storedTags = { t1: '10' }
    await vi.advanceTimersByTimeAsync(600)
    expect(sent()).toEqual([{ t1: '10', t2: '10' }])
    answers[0]!.resolve()
    await flushPromises()
  })

  it('shows "Not saved" after a failed save and sends the whole copy again on "Retry"', async () => {
    service = fakeService({
      'GET /api/integrations': { status: 200, body: catalogue },
      'GET /api/tags': { status: 200, body: tags },
      'GET /api/projects': { status: 200, body: [] },
      'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }] },
      'PATCH /api/integrations/c1/tag-mappings': { status: 500, body: { statusMessage: 'down' } },
    })
    const { wrapper, choose, sent } = await openTagMappings()
    await choose(1, '9')
    await vi.advanceTimersByTimeAsync(600)
    await vi.runAllTimersAsync()
    expect(wrapper.text()).toContain('Not saved')
    await wrapper.findAll('button').find((b) => b.text() === 'Retry')!.trigger('click')
    await vi.runAllTimersAsync()
    expect(sent()).toEqual([{ t1: '9', t2: '9' }, { t1: '9', t2: '9' }])
  })
})

describe('a mapping screen when the user moves on', () => {
  // A service that keeps what it is sent, so that a list fetched after a save holds it.
  function storingService(patch: (path: string) => ScriptedAnswer | Promise<ScriptedAnswer>) {
    const connection = structuredClone(catalogue[0]!.instances[0]!)
    const stored = (): Integration[] => [{ ...catalogue[0]!, instances: [structuredClone(connection)] }]
    const workspaces = ['crew', 'band'].map((id) => ({ id, name: id, slug: id, description: null, personal: false, role: 'owner', memberCount: 1, currency: 'EUR' }))
    service = fakeService({
      'GET /api/workspaces': { status: 200, body: workspaces },
      'GET /api/integrations': () => ({ status: 200, body: stored() }),
      'GET /api/tags': { status: 200, body: tags },
      'GET /api/projects': { status: 200, body: [] },
      'GET /api/feature-flags': { status: 200, body: {} },
      'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }] },
      'PATCH /api/integrations/c1/tag-mappings': async ({ json, path }) => {
        const answer = await patch(path)
        if (answer !== 'network' && answer.status < 300) connection.tagMappings = json as Record<string, string>
        return answer
      },
      'PATCH /api/integrations/c1/activity-mappings': async ({ json, path }) => {
        const answer = await patch(path)
        if (answer !== 'network' && answer.status < 300) connection.activityMappings = json as typeof connection.activityMappings
        return answer
      },
    })
  }
  async function inCrew() {
    useActiveWorkspaceId().value = 'crew'
    await useWorkspaces().fetchWorkspaces()
  }
  beforeEach(() => vi.mocked(showToast).mockClear())

  it('a switch within the delay saves the change at once, for the workspace it was made in, and then shows the new workspace', async () => {
    storingService(() => ({ status: 200, body: {} }))
    await inCrew()
    const { wrapper, choose, sent } = await openTagMappings('default-activities')
    await choose(1, '10')
    void useWorkspaces().switchWorkspace('band')
    await flushPromises()
    expect(sent()).toEqual([{ workspaces: { crew: '10' }, projects: {} }])
    await vi.runAllTimersAsync()
    expect(sent()).toHaveLength(1)
    expect(wrapper.findAllComponents(NullableSelect)[1]!.props('modelValue')).toBeNull()
    await useWorkspaces().switchWorkspace('crew')
    await flushPromises()
    expect(wrapper.findAllComponents(NullableSelect)[1]!.props('modelValue')).toBe('10')
    expect(showToast).not.toHaveBeenCalled()
  })

  it('a change whose save fails at a switch is said to be lost, and never shown as saved', async () => {
    storingService(() => ({ status: 409, body: { statusMessage: 'Connection changed elsewhere' } }))
    await inCrew()
    const { wrapper, choose, sent } = await openTagMappings()
    await choose(1, '10')
    void useWorkspaces().switchWorkspace('band')
    await flushPromises()
    expect(sent()).toEqual([{ t1: '9', t2: '10' }])
    expect(showToast).toHaveBeenCalledWith({
      title: 'Tag Mappings not saved',
      description: 'Your last change was lost: Connection changed elsewhere',
      color: 'error',
    })
    expect(wrapper.findAllComponents(NullableSelect)[1]!.props('modelValue')).toBeNull()
    await vi.runAllTimersAsync()
    expect(sent()).toHaveLength(1)
    expect(wrapper.text()).not.toContain('Saved')
    expect(wrapper.text()).not.toContain('Not saved')
  })

  it('keeps a pending change when the connection list is fetched again meanwhile, and saves it', async () => {
    storingService(() => ({ status: 200, body: {} }))
    await inCrew()
    const { wrapper, choose, sent } = await openTagMappings()
    await choose(1, '10')
    await useIntegrations().fetch()
    await flushPromises()
    expect(wrapper.findAllComponents(NullableSelect)[1]!.props('modelValue')).toBe('10')
    await vi.advanceTimersByTimeAsync(600)
    expect(sent()).toEqual([{ t1: '9', t2: '10' }])
  })

  it.each<[string, ScriptedAnswer]>([
    ['refused', { status: 422, body: { statusMessage: 'Unknown activity' } }],
    ['unanswered', 'network'],
  ])('a save %s after leaving the screen still says so', async (_, answer) => {
    const later = deferred<ScriptedAnswer>()
    storingService(() => later.promise)
    await inCrew()
    const { choose, sent, router } = await openTagMappings()
    await choose(1, '10')
    await router.push('/elsewhere')
    await flushPromises()
    expect(sent()).toEqual([{ t1: '9', t2: '10' }])
    expect(showToast).not.toHaveBeenCalled()
    later.resolve(answer)
    await flushPromises()
    expect(vi.mocked(showToast).mock.calls[0]![0]).toMatchObject({ title: 'Tag Mappings not saved', color: 'error' })
    if (answer !== 'network') expect(vi.mocked(showToast).mock.calls[0]![0].description).toContain('Unknown activity')
  })
})

describe('custom field mappings', () => {
  // The service keeps what it is sent, so that the list read before the next save holds it.
  beforeEach(() => {
    const connection = structuredClone(catalogue[0]!.instances[0]!)
    service = fakeService({
      'GET /api/integrations': () => ({ status: 200, body: [{ ...catalogue[0]!, instances: [structuredClone(connection)] }] }),
      'GET /api/tags': { status: 200, body: tags },
      'GET /api/projects': { status: 200, body: [] },
      'GET /api/integrations/c1/activities': { status: 200, body: [] },
      'GET /api/integrations/c1/custom-fields': {
        status: 200,
        body: { available: true, fields: [{ id: 3, name: 'Overtime', format: 'bool' }, { id: 4, name: 'Work type', format: 'list', possibleValues: ['Regular', 'Travel'] }] },
      },
      'PATCH /api/integrations/c1/custom-field-mappings': ({ json }) => {
        connection.customFieldMappings = json as typeof connection.customFieldMappings
        return { status: 200, body: {} }
      },
    })
  })

  it.each([
    {
      row: 'the billable flag',
      field: 'Field for Billable',
      fieldId: '3',
      hint: 'Set a value for at least one state',
      value: { label: 'Value when billable', options: ['1', '0'], chosen: '1' },
      body: { tags: [], billable: { fieldId: 3, trueValue: '1' } },
    },
    {
      row: 'a tag',
      field: 'Field for design',
      fieldId: '4',
      hint: 'Enter a value',
      value: { label: 'Value for design', options: ['Regular', 'Travel'], chosen: 'Travel' },
      body: { tags: [{ tagId: 't1', fieldId: 4, value: 'Travel' }] },
    },
  ])('keep $row with a field and no value yet on screen after a save leaves it out, until a value completes it', async ({ field, fieldId, hint, value, body }) => {
    const { wrapper, sent } = await openTagMappings('custom-field-mappings')
    const fieldSelect = () => wrapper.findAllComponents(NullableSelect).find((select) => select.props('ariaLabel') === field)!
    const valueSelect = () => wrapper.findAllComponents(FieldValue).find((select) => select.props('label') === value.label)
    fieldSelect().vm.$emit('change', fieldId)
    await flushPromises()
    await vi.advanceTimersByTimeAsync(1000)
    expect(sent()).toEqual([{ tags: [] }])

    expect(fieldSelect().props('modelValue')).toBe(fieldId)
    expect(wrapper.text()).toContain(hint)
    expect(valueSelect()!.props('options').map((option) => option.value)).toEqual(value.options)
    valueSelect()!.vm.$emit('update:modelValue', value.chosen)
    await vi.runAllTimersAsync()
    expect(sent()).toEqual([{ tags: [] }, body])
    expect(wrapper.text()).not.toContain(hint)
  })
})

describe('project mappings', () => {
  it('name a mapped project of another workspace, and the rows of this workspace by their own names', async () => {
    const connection = { ...catalogue[0]!.instances[0]!, projectMappings: { ext1: 'p9', ext2: 'p1', ext3: 'gone' } }
    const workspaces = ['crew', 'band'].map((id) => ({ id, name: id, slug: id, description: null, personal: false, role: 'owner', memberCount: 1, currency: 'EUR' }))
    const projectsOf: Record<string, Array<{ id: string; name: string }>> = { crew: [{ id: 'p1', name: 'Website' }], band: [{ id: 'p9', name: 'Harbour' }] }
    service = fakeService({
      'GET /api/workspaces': { status: 200, body: workspaces },
      'GET /api/integrations': { status: 200, body: [{ ...catalogue[0]!, instances: [connection] }] },
      'GET /api/tags': { status: 200, body: tags },
      'GET /api/projects': ({ headers }) => ({ status: 200, body: projectsOf[headers.get('X-Workspace-Id') ?? ''] ?? [] }),
      'GET /api/integrations/c1/activities': { status: 200, body: [] },
      'GET /api/integrations/c1/projects': {
        status: 200,
        body: { projects: ['ext1', 'ext2', 'ext3', 'ext4'].map((id) => ({ id, name: id })), total: 4 },
      },
    })
    useActiveWorkspaceId().value = 'crew'
    await useWorkspaces().fetchWorkspaces()
    const { wrapper } = await openTagMappings('project-mappings')
    await flushPromises()
    expect(wrapper.findAllComponents(NullableSelect).map((select) => select.text())).toEqual([
      'Harbour (band)',
      'Website',
      'Project of another workspace',
      'No mapping',
    ])
  })
})

import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import type { Integration } from '@/core/integration-types'
import { fakeService, type FakeService } from '@/core/testing/fake-service'
import ConnectionFrame from './ConnectionFrame.vue'
import DefaultActivitiesPage from './DefaultActivitiesPage.vue'
import NullableSelect from './mappings/NullableSelect.vue'

const catalogue: Integration[] = [
  {
    id: 'tracker',
    name: 'Tracker',
    capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: true, canImportProjects: false, canMultipleInstances: false },
    settingsFields: [],
    instances: [
      {
        instanceId: 'c1',
        name: '',
        enabled: true,
        settings: {},
        tagMappings: {},
        projectMappings: {},
        activityMappings: { workspaces: { home: '9', crew: '10' } },
        customFieldMappings: {},
      },
    ],
  },
]

let service: FakeService
beforeEach(() => {
  vi.useFakeTimers()
  service = fakeService({
    'GET /api/integrations': { status: 200, body: catalogue },
    'GET /api/tags': { status: 200, body: [] },
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }, { id: 11, name: 'Support' }] },
    'PATCH /api/integrations/c1/activity-mappings': { status: 200, body: {} },
  })
})
afterEach(() => vi.useRealTimers())

/** The Default Activities screen of connection c1, inside its frame. */
async function openDefaultActivities() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: '/settings/integrations/:instanceId', component: ConnectionFrame, children: [{ path: 'default-activities', component: DefaultActivitiesPage }] }],
  })
  await router.push('/settings/integrations/c1/default-activities')
  const wrapper = mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] } })
  await flushPromises()
  return wrapper
}

describe('default activities', () => {
  it('saves a workspace default for the workspace it was chosen in, also when the user switches before the save', async () => {
    const active = useActiveWorkspaceId()
    active.value = 'home'
    const wrapper = await openDefaultActivities()

    wrapper.findAllComponents(NullableSelect)[1]!.vm.$emit('change', '11')
    active.value = 'crew'
    await vi.advanceTimersByTimeAsync(600)
    const sent = service.requests.filter((r) => r.method === 'PATCH').map((r) => JSON.parse(r.body!))
    expect(sent).toEqual([{ workspaces: { home: '11', crew: '10' }, projects: {} }])
  })

  it.each([
    ['fails', { status: 500, body: { statusMessage: 'down' } }],
    ['gets no answer', 'network'],
  ] as const)("a save whose read before it %s puts the user's choice on the connection as last read: the other workspace's default stays", async (_, failure) => {
    let reads = 0
    service = fakeService({
      'GET /api/integrations': () => (reads++ === 0 ? { status: 200, body: catalogue } : failure),
      'GET /api/tags': { status: 200, body: [] },
      'GET /api/projects': { status: 200, body: [] },
      'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }, { id: 11, name: 'Support' }] },
      'PATCH /api/integrations/c1/activity-mappings': { status: 200, body: {} },
    })
    useActiveWorkspaceId().value = 'home'
    const wrapper = await openDefaultActivities()

    wrapper.findAllComponents(NullableSelect)[1]!.vm.$emit('change', '11')
    await vi.advanceTimersByTimeAsync(600)
    await vi.runAllTimersAsync()
    expect(reads).toBeGreaterThan(1)
    const sent = service.requests.filter((r) => r.method === 'PATCH').map((r) => JSON.parse(r.body!))
    expect(sent).toEqual([{ workspaces: { home: '11', crew: '10' }, projects: {} }])
    expect(wrapper.text()).toContain('Default Activities')
    expect(wrapper.text()).not.toContain('Integration not found')
  })
})

import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import type { Integration } from '@/core/integration-types'
import { deferred, fakeService, type FakeService } from '@/core/testing/fake-service'
import ConnectionFrame from '../ConnectionFrame.vue'
import TagMappingsPage from '../TagMappingsPage.vue'
import NullableSelect from './NullableSelect.vue'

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

beforeEach(() => {
  vi.useFakeTimers()
  answers = []
  service = fakeService({
    'GET /api/integrations': { status: 200, body: catalogue },
    'GET /api/tags': { status: 200, body: tags },
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/integrations/c1/activities': { status: 200, body: [{ id: 9, name: 'Development' }, { id: 10, name: 'Design' }] },
    'PATCH /api/integrations/c1/tag-mappings': async () => {
      const answer = deferred<void>()
      answers.push(answer)
      await answer.promise
      return { status: 200, body: {} }
    },
  })
})
afterEach(() => vi.useRealTimers())

async function openTagMappings() {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [{ path: '/settings/integrations/:instanceId', component: ConnectionFrame, children: [{ path: 'tag-mappings', component: TagMappingsPage }] }],
  })
  await router.push('/settings/integrations/c1/tag-mappings')
  const wrapper = mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] } })
  await flushPromises()
  const choose = async (row: number, activity: string | null) => {
    wrapper.findAllComponents(NullableSelect)[row]!.vm.$emit('change', activity)
    await flushPromises()
  }
  const sent = () => service.requests.filter((r) => r.method === 'PATCH').map((r) => JSON.parse(r.body!))
  return { wrapper, choose, sent }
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

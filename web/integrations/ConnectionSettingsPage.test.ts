import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import type { Integration } from '@/core/integration-types'
import { connectionWrites } from '@/core/integrations'
import { fakeService } from '@/core/testing/fake-service'
import ConnectionFrame from './ConnectionFrame.vue'
import ConnectionSettingsPage from './ConnectionSettingsPage.vue'

const catalogue: Integration[] = [
  {
    id: 'tracker',
    name: 'Tracker',
    capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: false, canImportProjects: false, canMultipleInstances: false },
    settingsFields: [{ key: 'url', label: 'URL', type: 'url', placeholder: '', required: true }],
    instances: [
      { instanceId: 'c1', name: 'Client A', enabled: true, settings: { url: 'https://a.test' }, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} },
    ],
  },
]

describe('the connection settings tab', () => {
  it('keeps the edits being made when a mapping save finishing in the background replaces the cached connection', async () => {
    fakeService({
      'GET /api/integrations': { status: 200, body: catalogue },
      'GET /api/tags': { status: 200, body: [] },
      'PATCH /api/integrations/c1/tag-mappings': { status: 200, body: {} },
    })
    const router = createRouter({
      history: createMemoryHistory(),
      routes: [{ path: '/settings/integrations/:instanceId', component: ConnectionFrame, children: [{ path: '', component: ConnectionSettingsPage }] }],
    })
    await router.push('/settings/integrations/c1')
    const wrapper = mount(defineComponent({ render: () => h(RouterView) }), { global: { plugins: [router] } })
    await flushPromises()
    const name = wrapper.get('input[placeholder="e.g. Client A"]')
    await name.setValue('Client B')

    await connectionWrites().saveMapping('c1', 'tagMappings', { t1: '9' })
    await flushPromises()
    expect((name.element as HTMLInputElement).value).toBe('Client B')
    expect(wrapper.text()).toContain('Unsaved changes')
  })
})

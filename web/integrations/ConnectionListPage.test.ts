import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { Integration, IntegrationConnection } from '@/core/integration-types'
import { fakeService } from '@/core/testing/fake-service'
import ConnectionListPage from './ConnectionListPage.vue'

const connection = (instanceId: string, name: string, enabled = true): IntegrationConnection => ({
  instanceId,
  name,
  enabled,
  settings: {},
  tagMappings: {},
  projectMappings: {},
  activityMappings: {},
  customFieldMappings: {},
})

const kind = (canMultipleInstances: boolean, instances: IntegrationConnection[]): Integration => ({
  id: 'tracker',
  name: 'Tracker',
  capabilities: { canLinkIssues: true, canLinkProjects: false, canPushTime: true, canImportProjects: false, canMultipleInstances },
  settingsFields: [],
  instances,
})

async function open(kinds: Integration[] | 'failure') {
  fakeService({ 'GET /api/integrations': kinds === 'failure' ? { status: 500, body: { statusMessage: 'down' } } : { status: 200, body: kinds } })
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: ConnectionListPage }] })
  const wrapper = mount(ConnectionListPage, { global: { plugins: [router] } })
  await flushPromises()
  const cards = wrapper.findAll('[data-testid="integration-card"]').map((card) => ({
    names: card.findAll('p').map((p) => p.text()).join(' '),
    text: card.text(),
    to: card.attributes('href'),
  }))
  return { wrapper, cards }
}

describe('the integrations list', () => {
  it.each<[string, Integration, Array<[string, string]>, boolean]>([
    [
      'two connections of a kind that allows more',
      kind(true, [connection('c1', 'Client A'), connection('c2', '', false)]),
      [
        ['Client A Tracker', '/settings/integrations/c1'],
        ['Tracker', '/settings/integrations/c2'],
      ],
      true,
    ],
    [
      'two connections of a kind that allows one',
      kind(false, [connection('c1', 'Client A'), connection('c2', 'Client B')]),
      [
        ['Client A Tracker', '/settings/integrations/c1'],
        ['Client B Tracker', '/settings/integrations/c2'],
      ],
      false,
    ],
    ['a kind without connections', kind(true, []), [['Tracker', '/settings/integrations/new?adapter=tracker']], false],
  ])('%s', async (_name, adapter, expected, addAnother) => {
    const { wrapper, cards } = await open([adapter])
    expect(cards.map((c) => [c.names, c.to])).toEqual(expected)
    const connected = adapter.instances.length > 0
    for (const card of cards) expect(card.text).toContain(connected ? 'Connected' : 'Not connected')
    expect(wrapper.text().includes('Add another Tracker')).toBe(addAnother)
  })

  it('offers a retry, not "No integrations available", when the list cannot load', async () => {
    const { wrapper, cards } = await open('failure')
    expect(cards).toEqual([])
    expect(wrapper.text()).toContain('Could not load the integrations: down')
    expect(wrapper.text()).not.toContain('No integrations available')
  })
})

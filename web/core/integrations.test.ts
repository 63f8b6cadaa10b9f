import { describe, expect, it } from 'vitest'
import { useActiveWorkspaceId } from './active-workspace'
import type { Integration, IntegrationConnection } from './integration-types'
import { connectionWrites, useIntegrations } from './integrations'
import { fakeService } from './testing/fake-service'

function connection(instanceId: string, enabled = true, extra: Partial<IntegrationConnection> = {}): IntegrationConnection {
  return { instanceId, name: instanceId, enabled, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {}, ...extra }
}

function kind(id: string, canLinkIssues: boolean, canPushTime: boolean, instances: IntegrationConnection[]): Integration {
  return {
    id,
    name: id.toUpperCase(),
    capabilities: { canLinkIssues, canPushTime, canLinkProjects: false, canImportProjects: false, canMultipleInstances: true },
    settingsFields: [],
    instances,
  }
}

const catalogue = [
  kind('tracker', true, false, [connection('c1'), connection('c2', false), connection('c3')]),
  kind('hours', false, true, [
    connection('h1', true, { activityMappings: { default: 3, workspaces: { w1: 7, w2: '' }, projects: { p1: '12', p2: '', p3: 0, p4: 'x' } } }),
  ]),
]

async function loaded() {
  const service = fakeService({
    'GET /api/integrations': { status: 200, body: catalogue },
    'GET /api/integrations/h1/activities': { status: 200, body: [{ id: 1, name: 'Work' }] },
    'PATCH /api/integrations/h1/project-mappings': { status: 200, body: { ok: true } },
    'DELETE /api/integrations/c1': { status: 204 },
    'PUT /api/time-entries/e%201/links/c1': { status: 200, body: {} },
    'GET /api/integrations/c1/projects': { status: 200, body: {} },
  })
  const store = useIntegrations()
  await store.fetch()
  return { store, service }
}

describe('defaultActivityFor', () => {
  it.each([
    ['p1', 'w1', 12],
    ['other', 'w1', 7],
    [null, 'elsewhere', 3],
    ['p2', 'w1', null],
    ['p3', 'w1', null],
    ['p4', 'w1', null],
    [null, 'w2', null],
  ])('project %s in workspace %s gives %s', async (project, workspace, expected) => {
    const { store } = await loaded()
    expect(store.defaultActivityFor('h1', project, workspace)).toBe(expected)
  })

  it('falls back to the active workspace, and answers null for an unknown connection', async () => {
    useActiveWorkspaceId().value = 'w1'
    const { store } = await loaded()
    expect(store.defaultActivityFor('h1')).toBe(7)
    expect(store.defaultActivityFor('nope')).toBeNull()
  })
})

describe('connection lists', () => {
  it('offer enabled connections of capable kinds, in the service order', async () => {
    const { store } = await loaded()
    expect(store.enabledWithIssueSearch.value.map((c) => c.instanceId)).toEqual(['c1', 'c3'])
    expect(store.enabledWithTimePush.value).toEqual([
      { instanceId: 'h1', instanceName: 'h1', adapterId: 'hours', adapterName: 'HOURS', capabilities: catalogue[1].capabilities },
    ])
  })

  it('drop a removed connection at once and show a saved mapping without a reload', async () => {
    const { store, service } = await loaded()
    await connectionWrites().remove('c1')
    expect(store.getInstance('c1')).toBeUndefined()
    await connectionWrites().saveMapping('h1', 'projectMappings', { ext9: 'p1' })
    expect(store.getInstance('h1')?.projectMappings).toEqual({ ext9: 'p1' })
    expect(JSON.parse(service.requests.at(-1)!.body!)).toEqual({ ext9: 'p1' })
  })

  it('memoise activities per caller', async () => {
    const { store, service } = await loaded()
    await store.fetchActivities('h1')
    await store.fetchActivities('h1')
    await useIntegrations().fetchActivities('h1')
    expect(service.calls().filter((c) => c.endsWith('/activities'))).toHaveLength(2)
  })

  it('list outside projects with only the options given', async () => {
    const { store, service } = await loaded()
    await store.listProjects('c1')
    await store.listProjects('c1', { offset: 0, limit: 50, search: 'two words' })
    expect(service.calls().slice(-2)).toEqual(['GET /api/integrations/c1/projects', 'GET /api/integrations/c1/projects?offset=0&limit=50&search=two+words'])
  })
})

describe('the connection list when a read fails', () => {
  it.each([
    ['is refused', { status: 500, body: { statusMessage: 'down' } }, 'down'],
    ['gets no answer', 'network', 'Could not load the integrations'],
  ] as const)('keeps the list read before when the read %s, and says why', async (_, failure, reason) => {
    let fail = false
    fakeService({ 'GET /api/integrations': () => (fail ? failure : { status: 200, body: catalogue }) })
    const store = useIntegrations()
    await store.fetch()
    fail = true
    await store.fetch()
    expect(store.integrations.value).toEqual(catalogue)
    expect(store.getInstance('h1')?.activityMappings.workspaces).toEqual({ w1: 7, w2: '' })
    expect(store.loadError.value).toBe(reason)
    fail = false
    await store.fetch()
    expect(store.loadError.value).toBeNull()
  })
})

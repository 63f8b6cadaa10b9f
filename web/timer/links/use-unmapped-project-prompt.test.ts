// The timer's mapping prompt writes the whole project map: it reads the map again inside the map's line and
// adds only its own key, so a mapping another device made after this window read the map stays.
import { flushPromises } from '@vue/test-utils'
import { describe, expect, it } from 'vitest'
import { ref } from 'vue'
import { useIntegrations } from '../../core/integrations'
import { recordService } from '../../core/testing/record-service'
import { joinWorkspaces } from '../../core/testing/workspaces'
import { useUnmappedProjectPrompt } from './use-unmapped-project-prompt'

const capabilities = { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: false, canMultipleInstances: false }
const issue = { id: 'i1', key: 'SHOP-1', title: 'Checkout', url: 'https://tracker.test/SHOP-1', projectId: 'shop', projectName: 'Shop' }

describe('the mapping prompt', () => {
  it.each([
    ['Create', (prompt: ReturnType<typeof useUnmappedProjectPrompt>) => prompt.createAndMapProject(), 'n1'],
    ['an existing project', (prompt: ReturnType<typeof useUnmappedProjectPrompt>) => prompt.mapProjectToExisting('p1'), 'p1'],
  ])("answered with %s keeps the mapping another device made since the window read the map", async (_, answer, mapped) => {
    joinWorkspaces({ w1: 'owner' })
    const service = recordService(
      { '/api/integrations/c1': { instanceId: 'c1', name: 'Tracker', enabled: true, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} } },
      (records) => ({
        'GET /api/integrations': () => ({ status: 200, body: [{ id: 'tracker', name: 'Tracker', capabilities, settingsFields: [], instances: [records.get('/api/integrations/c1')] }] }),
        'PATCH /api/integrations/c1/project-mappings': (request) => {
          records.get('/api/integrations/c1')!.projectMappings = request.json
          return { status: 200, body: {} }
        },
      }),
    )
    service.release()
    await useIntegrations().fetch()
    // Another device maps "Website" to Acme; this window still holds the empty map.
    service.records.get('/api/integrations/c1')!.projectMappings = { website: 'acme' }

    const projectId = ref<string | null>(null)
    const prompt = useUnmappedProjectPrompt(projectId, () => undefined)
    prompt.applyPicked('c1', issue)
    expect(prompt.unmappedProject.value).toMatchObject({ externalProjectId: 'shop' })
    await answer(prompt)
    await flushPromises()

    expect(service.records.get('/api/integrations/c1')!.projectMappings).toEqual({ website: 'acme', shop: mapped })
    expect(projectId.value).toBe(mapped)
  })

  it.each([
    ['the active one, for a timer yet to start', undefined, 'w1'],
    ["the entry's own, for an entry of another workspace", 'crew', 'crew'],
  ] as const)('answered with Create makes the project in the workspace of its entry: %s', async (_, entryWorkspace, madeIn) => {
    joinWorkspaces({ w1: 'owner', crew: 'owner' })
    const madeInWorkspaces: (string | null)[] = []
    const service = recordService(
      { '/api/integrations/c1': { instanceId: 'c1', name: 'Tracker', enabled: true, settings: {}, tagMappings: {}, projectMappings: {}, activityMappings: {}, customFieldMappings: {} } },
      (records) => ({
        'GET /api/integrations': () => ({ status: 200, body: [{ id: 'tracker', name: 'Tracker', capabilities, settingsFields: [], instances: [records.get('/api/integrations/c1')] }] }),
        'POST /api/projects': (request) => {
          madeInWorkspaces.push(request.headers.get('x-workspace-id'))
          return { status: 201, body: { id: 'n1', name: 'Shop' } }
        },
      }),
    )
    service.release()
    await useIntegrations().fetch()

    const prompt = useUnmappedProjectPrompt(ref<string | null>(null), () => undefined, () => entryWorkspace)
    prompt.applyPicked('c1', issue)
    await prompt.createAndMapProject()
    await flushPromises()

    expect(madeInWorkspaces).toEqual([madeIn])
  })
})

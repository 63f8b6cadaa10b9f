import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, type Component } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useState } from '../core/state'
import type { ScriptedAnswer } from '../core/testing/fake-fetch'
import { deferred, fakeService, type Handler } from '../core/testing/fake-service'
import { showToast } from '../core/ui/toast'
import type { Workspace, WorkspaceRole } from '../core/workspace-types'
import CatalogueRecordFrame from './CatalogueRecordFrame.vue'
import ClientsPage from './ClientsPage.vue'
import ProjectOverviewPage from './ProjectOverviewPage.vue'
import ProjectRatesPage from './ProjectRatesPage.vue'
import ProjectSettingsPage from './ProjectSettingsPage.vue'
import ProjectsPage from './ProjectsPage.vue'
import TagsPage from './TagsPage.vue'

vi.mock('../core/ui/toast', () => ({ showToast: vi.fn() }))

const REFUSED = 'Your role in this workspace does not allow you to change projects'

const workspace = (id: string, role: WorkspaceRole): Workspace => ({
  id,
  name: id,
  slug: id,
  description: null,
  personal: false,
  role,
  memberCount: 2,
  currency: 'EUR',
})
const project = (id: string, workspaceId = 'A') => ({ id, name: `${id} of ${workspaceId}`, color: '#10b981', description: null, currency: 'EUR', clientId: null, archived: false })
const client = (id: string) => ({ id, name: id, color: '#f59e0b', description: null, currency: 'CZK' })
const ws = (request: { headers: Headers }) => request.headers.get('x-workspace-id') ?? 'none'

const router = createRouter({
  history: createMemoryHistory(),
  routes: [
    { path: '/projects', component: ProjectsPage },
    {
      path: '/projects/:id',
      component: CatalogueRecordFrame,
      props: { kind: 'project' },
      children: [
        { path: '', component: ProjectOverviewPage },
        { path: 'rates', component: ProjectRatesPage },
        { path: 'settings', component: ProjectSettingsPage },
      ],
    },
    { path: '/clients/:id', component: CatalogueRecordFrame, props: { kind: 'client' }, children: [{ path: '', component: { template: '<p />' } }] },
    { path: '/:all(.*)*', component: { template: '<p />' } },
  ],
})

const mounted: Array<{ unmount(): void }> = []
afterEach(() => {
  for (const wrapper of mounted.splice(0)) wrapper.unmount()
  document.body.innerHTML = ''
})
beforeEach(() => vi.mocked(showToast).mockClear())

function signedInto(roles: Record<string, WorkspaceRole>, active: string) {
  useState<Workspace[]>('workspaces', () => []).value = Object.entries(roles).map(([id, role]) => workspace(id, role))
  useActiveWorkspaceId().value = active
}

async function mountPage(component: Component) {
  const wrapper = mount(component, { global: { plugins: [router], stubs: { UTooltip: { template: '<slot />' } } }, attachTo: document.body })
  mounted.push(wrapper)
  await flushPromises()
  return wrapper
}

async function mountRoute(path: string) {
  await router.push(path)
  return mountPage({ template: '<RouterView />' })
}

/** The service's routes for a catalogue with one project per workspace, answered by the workspace sent. */
function catalogue(extra: Record<string, Handler | ScriptedAnswer> = {}) {
  return fakeService({
    'GET /api/projects': (r) => ({ status: 200, body: [project(`p${ws(r)}`, ws(r))] }),
    'GET /api/clients': (r) => ({ status: 200, body: [client(`client of ${ws(r)}`)] }),
    'GET /api/tags': (r) => ({ status: 200, body: [{ id: `t${ws(r)}`, name: `tag of ${ws(r)}`, color: '#6366f1', createdAt: '' }] }),
    'GET /api/projects/stats': { status: 200, body: {} },
    'GET /api/tags/stats': { status: 200, body: {} },
    ...extra,
  })
}

const buttonNamed = (label: string) => [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === label || b.getAttribute('aria-label') === label)
/** The user renames the record on its settings tab (a save sends only what the user edited). */
async function renameOnScreen() {
  const name = document.querySelector<HTMLInputElement>('form[aria-label="General"] input')!
  name.value = 'renamed'
  name.dispatchEvent(new Event('input'))
  await flushPromises()
}

describe('catalogue lists across a workspace switch', () => {
  it("shows the new workspace's clients on /clients and never an answer of the old one that arrives late", async () => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    const slowA = deferred<ScriptedAnswer>()
    catalogue({ 'GET /api/clients': (r) => (ws(r) === 'A' ? slowA.promise : { status: 200, body: [client('client of B')] }) })
    const wrapper = await mountPage(ClientsPage)
    expect(wrapper.find('[data-testid="list-placeholders"]').exists()).toBe(true)
    useActiveWorkspaceId().value = 'B'
    await flushPromises()
    slowA.resolve({ status: 200, body: [client('client of A')] })
    await flushPromises()
    expect(wrapper.findAll('[data-testid="client-row"]').map((row) => row.text())).toEqual([expect.stringContaining('client of B')])
  })

  it("offers the new workspace's clients in the New project dialog, and creates the project there", async () => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    const service = catalogue({ 'POST /api/projects': ({ json }) => ({ status: 201, body: { id: 'new', archived: false, ...(json as object) } }) })
    await mountPage(ProjectsPage)
    useActiveWorkspaceId().value = 'B'
    await flushPromises()
    buttonNamed('New project')!.click()
    await flushPromises()
    document.querySelector<HTMLButtonElement>('[role="dialog"] [aria-label="Client"]')!.dispatchEvent(new PointerEvent('pointerdown', { button: 0 }))
    await flushPromises()
    expect([...document.querySelectorAll('[role="option"]')].map((o) => o.textContent?.trim())).toEqual(['No client', 'client of B'])

    const name = document.querySelector<HTMLInputElement>('input[aria-label="Project name"]')!
    name.value = 'Site'
    name.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    const create = service.requests.find((r) => r.method === 'POST')!
    expect(create.headers.get('x-workspace-id')).toBe('B')
  })

  it('closes the New project dialog at a switch, so that what was typed for one workspace is never created in another', async () => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    const service = catalogue()
    await mountPage(ProjectsPage)
    buttonNamed('New project')!.click()
    await flushPromises()
    useActiveWorkspaceId().value = 'B'
    await flushPromises()
    expect(document.querySelector('[role="dialog"]')).toBeNull()
    expect(service.calls().filter((call) => call.startsWith('POST'))).toEqual([])
  })

  it('a tag created for the previous workspace that ends late leaves the New tag dialog opened in the new one as typed', async () => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    const created = deferred<ScriptedAnswer>()
    catalogue({ 'POST /api/tags': () => created.promise })
    await mountPage(TagsPage)
    const name = () => document.querySelector<HTMLInputElement>('[role="dialog"] input[aria-label="Tag name"]')
    const typeTag = async (text: string) => {
      buttonNamed('New tag')!.click()
      await flushPromises()
      name()!.value = text
      name()!.dispatchEvent(new Event('input'))
    }
    await typeTag('for A')
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    useActiveWorkspaceId().value = 'B'
    await flushPromises()
    await typeTag('for B')
    created.resolve({ status: 201, body: { id: 'tnew', name: 'for A', color: '#6366f1', createdAt: '' } })
    await flushPromises()
    expect(name()?.value).toBe('for B')
  })

  it('shows placeholders, not "No projects yet", until the workspace is known, then its projects', async () => {
    signedInto({ A: 'owner' }, 'A')
    useActiveWorkspaceId().value = null
    catalogue()
    const wrapper = await mountPage(ProjectsPage)
    expect([wrapper.find('[data-testid="list-placeholders"]').exists(), wrapper.text().includes('No projects yet')]).toEqual([true, false])
    useActiveWorkspaceId().value = 'A'
    await flushPromises()
    expect(wrapper.findAll('[data-testid="project-row"]').map((row) => row.text())).toEqual([expect.stringContaining('pA of A')])
  })

  it('says why the list could not be loaded instead of showing an empty or stale one', async () => {
    signedInto({ A: 'owner' }, 'A')
    catalogue({ 'GET /api/tags': { status: 503, body: { statusMessage: 'Tags are being moved, try again shortly' } } })
    const wrapper = await mountPage(TagsPage)
    expect(wrapper.get('[data-testid="list-failure"]').text()).toBe('Tags are being moved, try again shortly')
    expect(wrapper.text()).not.toContain('No tags yet')
  })
})

describe('a project page across a workspace switch', () => {
  it("drops the project at a switch and says the service's reason when the new workspace has no such project", async () => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    catalogue({
      'GET /api/projects/pA': (r) => (ws(r) === 'A' ? { status: 200, body: project('pA') } : { status: 404, body: { statusMessage: 'Project not found' } }),
    })
    const wrapper = await mountRoute('/projects/pA')
    expect(wrapper.get('h1').text()).toBe('pA of A')
    useActiveWorkspaceId().value = 'B'
    await nextTick()
    expect(wrapper.find('h1').exists()).toBe(false)
    await flushPromises()
    expect(wrapper.get('[role="alert"]').text()).toBe('Project not found')
  })
})

describe('the record frame', () => {
  it("shows the project and the project's tabs after a client of the same id", async () => {
    signedInto({ A: 'owner' }, 'A')
    catalogue({ 'GET /api/clients/x': { status: 200, body: client('Acme') }, 'GET /api/projects/x': { status: 200, body: project('x') } })
    const wrapper = await mountRoute('/clients/x')
    expect(wrapper.get('h1').text()).toBe('Acme')
    await router.push('/projects/x')
    await flushPromises()
    const tabs = wrapper.findAll('a').map((link) => link.attributes('href'))
    expect([wrapper.get('h1').text(), tabs.includes('/projects/x/rates')]).toEqual(['x of A', true])
  })
})

describe('a project page', () => {
  it("says why its figures could not be loaded instead of showing zeros", async () => {
    signedInto({ A: 'owner' }, 'A')
    catalogue({
      'GET /api/projects/pA': { status: 200, body: project('pA') },
      'GET /api/time-entries': { status: 400, body: { statusMessage: 'Entries of this project are archived' } },
    })
    const wrapper = await mountRoute('/projects/pA')
    expect(wrapper.get('[role="alert"]').text()).toBe('Entries of this project are archived')
    expect(wrapper.find('[data-testid="stat-value"]').exists()).toBe(false)
  })

  it('keeps its settings on screen while the saved project is loaded again, then shows the saved name', async () => {
    signedInto({ A: 'owner' }, 'A')
    const fresh = deferred<ScriptedAnswer>()
    let loads = 0
    catalogue({
      'GET /api/projects/pA': () => (++loads === 1 ? { status: 200, body: project('pA') } : fresh.promise),
      'PUT /api/projects/pA': ({ json }) => ({ status: 200, body: { ...project('pA'), ...(json as object) } }),
    })
    const wrapper = await mountRoute('/projects/pA/settings')
    const name = wrapper.get<HTMLInputElement>('input[aria-label="Project name"]')
    await name.setValue('Renamed')
    buttonNamed('Save changes')!.click()
    await flushPromises()
    expect(wrapper.find('form[aria-label="General"]').exists()).toBe(true)
    fresh.resolve({ status: 200, body: { ...project('pA'), name: 'Renamed' } })
    await flushPromises()
    expect(wrapper.get('h1').text()).toBe('Renamed')
    expect(showToast).toHaveBeenCalledWith({ title: 'Project updated' })
  })
})

describe('rates tab', () => {
  function ratesService(own: Handler | ScriptedAnswer) {
    return catalogue({
      'GET /api/projects/pA': { status: 200, body: project('pA') },
      'GET /api/projects/pB': { status: 200, body: project('pB') },
      'GET /api/projects/pA/rate': own,
      'GET /api/projects/pB/rate': { status: 200, body: [] },
      'GET /api/projects/pA/rates': { status: 200, body: [] },
      'GET /api/projects/pB/rates': { status: 200, body: [] },
    })
  }
  const ownCard = () => document.querySelector('[aria-label="Project rate"]')!

  it('shows placeholders while the rates load and the failure after a failed load, never "No project rate set"', async () => {
    signedInto({ A: 'owner' }, 'A')
    const answer = deferred<ScriptedAnswer>()
    ratesService(() => answer.promise)
    await mountRoute('/projects/pA/rates')
    expect(ownCard().querySelector('[data-testid="rate-placeholders"]')).not.toBeNull()
    expect(ownCard().textContent).not.toContain('No project rate set')
    answer.resolve({ status: 500, body: { statusMessage: 'Rates are unavailable' } })
    await flushPromises()
    expect(ownCard().querySelector('[role="alert"]')?.textContent).toBe('Rates are unavailable')
    expect(ownCard().textContent).not.toContain('No project rate set')
  })

  // The service bills a project without a rate at its client's rate when the client has one.
  it.each([
    ['a client with a rate', 'c1', [{ id: 'r1', rate: 15000, effectiveFrom: '2026-01-01' }], 'No project rate set. Client rate applies.'],
    ['a client without a rate', 'c1', [], 'No project rate set. Workspace rate applies.'],
    ['no client', null, [{ id: 'r1', rate: 15000, effectiveFrom: '2026-01-01' }], 'No project rate set. Workspace rate applies.'],
  ])('names the rate that applies instead for a project with %s', async (_, clientId, clientRates, text) => {
    signedInto({ A: 'owner' }, 'A')
    catalogue({
      'GET /api/projects/pA': { status: 200, body: { ...project('pA'), clientId } },
      'GET /api/projects/pA/rate': { status: 200, body: [] },
      'GET /api/projects/pA/rates': { status: 200, body: [] },
      'GET /api/clients/c1/rate': { status: 200, body: clientRates },
    })
    await mountRoute('/projects/pA/rates')
    expect(ownCard().textContent).toContain(text)
  })

  it("starts with empty forms and closed tag rows on another project's Rates tab", async () => {
    signedInto({ A: 'owner' }, 'A')
    ratesService({ status: 200, body: [] })
    await mountRoute('/projects/pA/rates')
    const amounts = () => [...document.querySelectorAll<HTMLInputElement>('input[aria-label="Hourly rate"]')]
    document.querySelector<HTMLButtonElement>('[data-testid="tag-rate-row"] button')!.click()
    await flushPromises()
    for (const input of amounts()) {
      input.value = '75'
      input.dispatchEvent(new Event('input'))
    }
    expect(amounts().map((input) => input.value)).toEqual(['75', '75'])
    await router.push('/projects/pB/rates')
    await flushPromises()
    expect(amounts().map((input) => input.value)).toEqual([''])
    expect(document.querySelector('[data-testid="tag-rate-row"] button')?.getAttribute('aria-expanded')).toBe('false')
  })
})

describe('a member of the workspace', () => {
  it.each([
    ['/projects', ['New project', 'Delete pA of A']],
    ['/projects/pA/settings', ['Save changes', 'Delete']],
    ['/projects/pA/rates', ['Add']],
  ])('sees the changes of %s disabled', async (path, labels) => {
    signedInto({ A: 'member' }, 'A')
    catalogue({
      'GET /api/projects/pA': { status: 200, body: project('pA') },
      'GET /api/projects/pA/rate': { status: 200, body: [] },
      'GET /api/projects/pA/rates': { status: 200, body: [] },
    })
    await mountRoute(path)
    expect(labels.map((label) => buttonNamed(label)?.disabled)).toEqual(labels.map(() => true))
  })

  it('as an owner sees the same changes enabled', async () => {
    signedInto({ A: 'owner' }, 'A')
    catalogue({ 'GET /api/projects/pA': { status: 200, body: project('pA') } })
    await mountRoute('/projects/pA/settings')
    expect(['Save changes', 'Delete'].map((label) => buttonNamed(label)?.disabled)).toEqual([false, false])
  })
})

describe('a refused change', () => {
  it.each([
    ['a create', '/projects', 'Something went wrong', async () => {
      buttonNamed('New project')!.click()
      await flushPromises()
      const name = document.querySelector<HTMLInputElement>('input[aria-label="Project name"]')!
      name.value = 'Site'
      name.dispatchEvent(new Event('input'))
      document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    }],
    ['a delete from the list', '/projects', 'Failed to delete', async () => {
      buttonNamed('Delete pA of A')!.click()
      await flushPromises()
      buttonNamed('Delete')!.click()
    }],
    ['a save of the settings', '/projects/pA/settings', 'Failed to update project', async () => {
      await renameOnScreen()
      buttonNamed('Save changes')!.click()
    }],
  ])("shows the service's reason after %s", async (_, path, title, act) => {
    // The page thinks the role may (the role changed elsewhere); the service refuses.
    signedInto({ A: 'admin' }, 'A')
    catalogue({
      'GET /api/projects/pA': { status: 200, body: project('pA') },
      'POST /api/projects': { status: 403, body: { statusMessage: REFUSED } },
      'PUT /api/projects/pA': { status: 403, body: { statusMessage: REFUSED } },
      'DELETE /api/projects/pA': { status: 403, body: { statusMessage: REFUSED } },
    })
    await mountRoute(path)
    await act()
    await flushPromises()
    expect(showToast).toHaveBeenCalledWith({ title, description: REFUSED, color: 'error' })
  })

  it('a second confirm while a delete runs sends one delete', async () => {
    signedInto({ A: 'owner' }, 'A')
    const answer = deferred<ScriptedAnswer>()
    const service = catalogue({ 'DELETE /api/projects/pA': () => answer.promise })
    await mountRoute('/projects')
    buttonNamed('Delete pA of A')!.click()
    await flushPromises()
    const confirm = buttonNamed('Delete')!
    confirm.click()
    confirm.click()
    answer.resolve({ status: 204 })
    await flushPromises()
    expect(service.calls().filter((call) => call.startsWith('DELETE'))).toEqual(['DELETE /api/projects/pA'])
  })
})

// A write of what is on screen names its workspace, even when another was chosen a moment before.
describe('a write from a catalogue page', () => {
  const typeAmount = async () => {
    const amount = document.querySelector<HTMLInputElement>('[aria-label="Project rate"] input[aria-label="Hourly rate"]')!
    amount.value = '20'
    amount.dispatchEvent(new Event('input'))
    await flushPromises()
  }
  const openListDelete = async () => {
    buttonNamed('Delete pA of A')!.click()
    await flushPromises()
  }

  it.each([
    ['saving the settings', '/projects/pA/settings', renameOnScreen, () => buttonNamed('Save changes')!.click()],
    ['adding a rate step', '/projects/pA/rates', typeAmount, () => document.querySelector('[aria-label="Project rate"] form')!.dispatchEvent(new Event('submit'))],
    ['deleting from the list', '/projects', openListDelete, () => buttonNamed('Delete')!.click()],
  ])('%s names the workspace of the record on screen, not one chosen since', async (_, path, prepare, write) => {
    signedInto({ A: 'owner', B: 'owner' }, 'A')
    const service = catalogue({
      'GET /api/projects/pA': { status: 200, body: project('pA') },
      'GET /api/projects/pA/rate': { status: 200, body: [] },
      'GET /api/projects/pA/rates': { status: 200, body: [] },
      'PUT /api/projects/pA': { status: 200, body: project('pA') },
      'POST /api/projects/pA/rate': { status: 201, body: {} },
      'DELETE /api/projects/pA': { status: 204 },
    })
    await mountRoute(path)
    await prepare()
    useActiveWorkspaceId().value = 'B'
    write()
    await flushPromises()
    const writes = service.requests.filter((request) => request.method !== 'GET')
    expect(writes.map((request) => [request.method, request.headers.get('x-workspace-id')])).toEqual([[expect.any(String), 'A']])
  })
})

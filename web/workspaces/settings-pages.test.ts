import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount, type VueWrapper } from '@vue/test-utils'
import { TooltipProvider } from 'reka-ui'
import { defineComponent, h } from 'vue'
import { createMemoryHistory, createRouter, RouterView } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { deferred, fakeService, type Handler } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { showToast } from '@/core/ui/toast'
import type { Workspace, WorkspaceMember, WorkspaceRole } from '@/core/workspace-types'
import { useWorkspaces } from '@/core/workspaces'
import WorkspaceDangerPage from './WorkspaceDangerPage.vue'
import WorkspaceGeneralPage from './WorkspaceGeneralPage.vue'
import WorkspaceInvitationsPage from './WorkspaceInvitationsPage.vue'
import WorkspaceMembersPage from './WorkspaceMembersPage.vue'
import WorkspaceRatesPage from './WorkspaceRatesPage.vue'
import WorkspaceSettingsFrame from './WorkspaceSettingsFrame.vue'
import CurrencySelect from '@/catalogue/shared/CurrencySelect.vue'
import { useWorkspaceMembers } from './use-workspace-members'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const team = (role: WorkspaceRole, extra: Partial<Workspace> = {}): Workspace => ({
  id: 'crew',
  name: 'crew',
  slug: 'crew',
  description: null,
  personal: false,
  role,
  memberCount: 3,
  currency: 'CZK',
  ...extra,
})
const members: WorkspaceMember[] = [
  { userId: 'me', userName: 'Ada', userEmail: 'ada@example.test', role: 'owner' },
  { userId: 'o2', userName: 'Olga', userEmail: 'olga@example.test', role: 'owner' },
  { userId: 'b', userName: '', userEmail: 'bob@example.test', role: 'viewer' },
]

function routerAt(path: string) {
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      {
        path: '/workspace/settings',
        component: WorkspaceSettingsFrame,
        children: [
          { path: '', component: WorkspaceGeneralPage },
          { path: 'rates', component: { render: () => null } },
          { path: 'members', component: WorkspaceMembersPage },
          { path: 'invitations', component: WorkspaceInvitationsPage },
          { path: 'danger', component: WorkspaceDangerPage },
        ],
      },
      { path: '/:other(.*)*', component: {} },
    ],
  })
  void router.push(path)
  return router
}

async function mountAs(page: object, workspace: Workspace, routes: Record<string, Handler | ScriptedAnswer> = {}) {
  const service = fakeService({ 'GET /api/workspaces': { status: 200, body: [workspace] }, ...routes })
  useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false } as User
  useActiveWorkspaceId().value = workspace.id
  await useWorkspaces().fetchWorkspaces()
  const router = routerAt('/workspace/settings')
  await router.isReady()
  const wrapper = mount(page, { global: { plugins: [router] } })
  await flushPromises()
  return { wrapper, service, router }
}

const withTooltips = (inner: object) => defineComponent(() => () => h(TooltipProvider, () => h(inner)))
const button = (wrapper: VueWrapper, label: string) => wrapper.findAll('button').find((b) => b.text() === label)

beforeEach(() => vi.mocked(showToast).mockClear())

describe('members tab', () => {
  it('shows names or addresses, marks the own row, and offers no menu on it', async () => {
    const { wrapper } = await mountAs(WorkspaceMembersPage, team('owner'), { 'GET /api/workspaces/crew/members': { status: 200, body: members } })
    const rows = wrapper.findAll('[data-testid="member-row"]').map((r) => r.text().replace(/\s+/g, ''))
    expect(rows).toEqual(['AAda(you)ada@example.testowner', 'OOlgaolga@example.testowner', '?bob@example.testbob@example.testviewer'])
    expect(wrapper.text()).toContain('3 members')
    expect(wrapper.findAll('[aria-label^="Actions for"]').map((b) => b.attributes('aria-label'))).toEqual(['Actions for Olga', 'Actions for bob@example.test'])
  })

  it('reads one member as "1 member"', async () => {
    const { wrapper } = await mountAs(WorkspaceMembersPage, team('owner'), { 'GET /api/workspaces/crew/members': { status: 200, body: members.slice(0, 1) } })
    expect(wrapper.text()).toContain('1 member')
    expect(wrapper.text()).not.toContain('1 members')
  })

  it('shows why the list could not be loaded, and no rows', async () => {
    const { wrapper } = await mountAs(WorkspaceMembersPage, team('owner'), {
      'GET /api/workspaces/crew/members': { status: 403, body: { statusMessage: 'You are not a member of this workspace' } },
    })
    expect(wrapper.find('[role="alert"]').text()).toBe('You are not a member of this workspace')
    expect(wrapper.findAll('[data-testid="member-row"]')).toHaveLength(0)
    expect(wrapper.text()).not.toContain('0 members')
  })

})

describe('invitations tab', () => {
  it('keeps the dialog and its values when sending fails, with the service message', async () => {
    const { wrapper, service } = await mountAs(WorkspaceInvitationsPage, team('admin'), {
      'GET /api/workspaces/crew/invitations': { status: 200, body: [] },
      'POST /api/workspaces/crew/invitations': { status: 409, body: { statusMessage: 'That person is already a member' } },
    })
    expect(wrapper.text()).toContain('0 pending invitations')
    expect(wrapper.text()).toContain('No pending invitations')
    await button(wrapper, 'Invite')!.trigger('click')
    await flushPromises()
    const email = document.body.querySelector<HTMLInputElement>('input[type="email"]')!
    email.value = 'Bob@Example.test'
    email.dispatchEvent(new Event('input'))
    document.body.querySelector<HTMLButtonElement>('button[type="submit"]')!.click()
    await flushPromises()
    expect(JSON.parse(service.requests.at(-1)!.body!)).toEqual({ email: 'Bob@Example.test', role: 'member' })
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to send invitation', description: 'That person is already a member', color: 'error' })
    expect(document.body.querySelector<HTMLInputElement>('input[type="email"]')!.value).toBe('Bob@Example.test')
    wrapper.unmount()
  })
})

describe('settings frame', () => {
  const ALL_TABS = ['General', 'Rates', 'Members', 'Invitations', 'Danger zone']
  const NO_INVITATIONS = ['General', 'Rates', 'Members', 'Danger zone']
  it.each<[WorkspaceRole, boolean, string, string, string[]]>([
    ['owner', true, '/workspace/settings', '/workspace/settings/rates', ['Rates']],
    ['owner', true, '/workspace/settings/rates', '/workspace/settings/rates', ['Rates']],
    ['owner', false, '/workspace/settings', '/workspace/settings', ALL_TABS],
    ['admin', false, '/workspace/settings/invitations', '/workspace/settings/invitations', ALL_TABS],
    ['member', false, '/workspace/settings/invitations', '/workspace/settings', NO_INVITATIONS],
    ['viewer', false, '/workspace/settings/invitations', '/workspace/settings', NO_INVITATIONS],
    ['member', false, '/workspace/settings/members', '/workspace/settings/members', NO_INVITATIONS],
  ])('a %s, personal %s, opened at %s, lands on %s with tabs %j', async (role, personal, path, landed, tabs) => {
    fakeService({
      'GET /api/workspaces': { status: 200, body: [team(role, { personal })] },
      'GET /api/workspaces/crew/members': { status: 200, body: [] },
      'GET /api/workspaces/crew/invitations': { status: 200, body: [] },
    })
    useActiveWorkspaceId().value = 'crew'
    await useWorkspaces().fetchWorkspaces()
    const router = routerAt(path)
    await router.isReady()
    const wrapper = mount(withTooltips(RouterView), { global: { plugins: [router] } })
    await flushPromises()
    expect(router.currentRoute.value.path).toBe(landed)
    expect(wrapper.findAll('nav[aria-label="Tabs"]')[1]!.findAll('a').map((a) => a.text())).toEqual(tabs)
  })

  it('an admin made a member while on the invitations tab leaves it for General', async () => {
    let role: WorkspaceRole = 'admin'
    fakeService({
      'GET /api/workspaces': () => ({ status: 200, body: [team(role)] }),
      'GET /api/workspaces/crew/invitations': { status: 200, body: [] },
    })
    useActiveWorkspaceId().value = 'crew'
    await useWorkspaces().fetchWorkspaces()
    const router = routerAt('/workspace/settings/invitations')
    await router.isReady()
    mount(withTooltips(RouterView), { global: { plugins: [router] } })
    await flushPromises()
    expect(router.currentRoute.value.path).toBe('/workspace/settings/invitations')
    role = 'member'
    await useWorkspaces().fetchWorkspaces()
    await flushPromises()
    expect(router.currentRoute.value.path).toBe('/workspace/settings')
  })

  it('without a workspace shows the hint and no tabs', async () => {
    fakeService({ 'GET /api/workspaces': { status: 500 } })
    const router = routerAt('/workspace/settings')
    await router.isReady()
    const wrapper = mount(withTooltips(RouterView), { global: { plugins: [router] } })
    await flushPromises()
    expect(wrapper.text()).toContain('Select a workspace to manage settings.')
    expect(wrapper.find('nav').exists()).toBe(false)
  })
})

describe('general tab', () => {
  it('sends the form as typed and takes the reloaded record afterwards', async () => {
    let saved: unknown
    const { wrapper } = await mountAs(WorkspaceGeneralPage, team('admin'), {
      'PUT /api/workspaces/crew': ({ json }) => ((saved = json), { status: 200, body: team('admin') }),
    })
    const [name, slug] = wrapper.findAll('input')
    await name!.setValue(' New Name ')
    await slug!.setValue('Bad Slug')
    await wrapper.find('textarea').setValue('   ')
    await wrapper.find('form').trigger('submit')
    await flushPromises()
    expect(saved).toEqual({ name: ' New Name ', slug: 'Bad Slug', description: '   ' })
    expect(showToast).toHaveBeenCalledWith({ title: 'Workspace updated' })
    expect((wrapper.findAll('input')[0]!.element as HTMLInputElement).value).toBe('crew')
  })
})

describe('rates tab', () => {
  it('shows placeholders while the history loads, then the steps in the currency chosen, before it is saved', async () => {
    const history = deferred<ScriptedAnswer>()
    const { wrapper, service } = await mountAs(WorkspaceRatesPage, team('admin'), { 'GET /api/workspaces/crew/rates': () => history.promise })
    expect(wrapper.findAll('[data-testid="rate-step"]')).toHaveLength(0)
    expect(wrapper.text()).not.toContain('No rates configured yet.')
    history.resolve({ status: 200, body: [{ id: 'r1', rate: 15000, effectiveFrom: '2030-01-05' }] })
    await flushPromises()
    expect(wrapper.find('[data-testid="rate-step"]').text()).toContain('Kč150.00/hr')
    expect(button(wrapper, 'Save')!.attributes('disabled')).toBe('')
    wrapper.findComponent(CurrencySelect).vm.$emit('update:modelValue', 'USD')
    await flushPromises()
    expect(wrapper.find('[data-testid="rate-step"]').text()).toContain('$150.00/hr')
    expect(button(wrapper, 'Save')!.attributes('disabled')).toBeUndefined()
    expect(service.calls().filter((c) => !c.startsWith('GET'))).toEqual([])
  })

  it('says why the history could not be loaded instead of calling it empty', async () => {
    const { wrapper } = await mountAs(WorkspaceRatesPage, team('owner'), {
      'GET /api/workspaces/crew/rates': { status: 503, body: { statusMessage: 'Rates are resting' } },
    })
    expect(wrapper.find('[role="alert"]').text()).toBe('Rates are resting')
    expect(wrapper.text()).not.toContain('No rates configured yet.')
  })

  it('a refused rate gives the service reason', async () => {
    // The role changed elsewhere: this window still reads the list of before.
    const { wrapper } = await mountAs(WorkspaceRatesPage, team('admin'), {
      'GET /api/workspaces/crew/rates': { status: 200, body: [] },
      'POST /api/workspaces/crew/rates': { status: 403, body: { statusMessage: 'Your role in this workspace does not allow you to change workspace rates' } },
    })
    await wrapper.find('input[aria-label="Hourly rate"]').setValue('90')
    await wrapper.find('section[aria-label="Default hourly rate"] form').trigger('submit')
    await flushPromises()
    expect(showToast).toHaveBeenCalledWith({
      title: 'Failed to add rate',
      description: 'Your role in this workspace does not allow you to change workspace rates',
      color: 'error',
    })
  })

  it('saves the currency alone', async () => {
    let sent: unknown
    const { wrapper } = await mountAs(WorkspaceRatesPage, team('owner'), {
      'GET /api/workspaces/crew/rates': { status: 200, body: [] },
      'PUT /api/workspaces/crew': ({ json }) => ((sent = json), { status: 200, body: team('owner', { currency: 'EUR' }) }),
    })
    expect(wrapper.text()).toContain('No rates configured yet.')
    wrapper.findComponent(CurrencySelect).vm.$emit('update:modelValue', 'EUR')
    await flushPromises()
    await button(wrapper, 'Save')!.trigger('click')
    await flushPromises()
    expect(sent).toEqual({ currency: 'EUR' })
    expect(showToast).toHaveBeenCalledWith({ title: 'Currency updated' })
  })
})

describe('a workspace switch', () => {
  const crew = team('owner')
  const band = team('owner', { id: 'band', name: 'band', slug: 'band', currency: 'EUR' })
  const personal = team('owner', { id: 'mine', name: 'mine', slug: 'mine', personal: true })
  const invitation = (email: string) => ({ id: email, email, role: 'member', expiresAt: '2999-01-01T00:00:00Z' })
  const switchTo = async (id: string) => {
    useActiveWorkspaceId().value = id
    await flushPromises()
  }

  it.each<[string, object, string, string, unknown[], unknown[]]>([
    ['members', WorkspaceMembersPage, 'member-row', 'members-loading', members, members.slice(0, 1)],
    ['invitations', WorkspaceInvitationsPage, 'invitation-row', 'invitations-loading', [invitation('a@x.test'), invitation('b@x.test')], [invitation('c@x.test')]],
  ])('the %s tab drops the old list at once, shows placeholders, then the new workspace list', async (what, page, row, placeholder, crewList, bandList) => {
    const bandAnswer = deferred<ScriptedAnswer>()
    const { wrapper, service } = await mountAs(page, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band] },
      [`GET /api/workspaces/crew/${what}`]: { status: 200, body: crewList },
      [`GET /api/workspaces/band/${what}`]: () => bandAnswer.promise,
    })
    expect(wrapper.findAll(`[data-testid="${row}"]`)).toHaveLength(crewList.length)
    await switchTo('band')
    expect(wrapper.findAll(`[data-testid="${row}"]`)).toHaveLength(0)
    expect(wrapper.find(`[data-testid="${placeholder}"]`).exists()).toBe(true)
    bandAnswer.resolve({ status: 200, body: bandList })
    await flushPromises()
    expect(wrapper.findAll(`[data-testid="${row}"]`)).toHaveLength(bandList.length)
    expect(service.requests.at(-1)!.headers.get('X-Workspace-Id')).toBe('band')
  })

  it('an invitation sent before a switch goes to the workspace it was typed in; the new one gets an empty form', async () => {
    const sent = deferred<ScriptedAnswer>()
    const { wrapper, service } = await mountAs(WorkspaceInvitationsPage, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band] },
      'GET /api/workspaces/crew/invitations': { status: 200, body: [] },
      'GET /api/workspaces/band/invitations': { status: 200, body: [invitation('c@x.test')] },
      'POST /api/workspaces/crew/invitations': () => sent.promise,
    })
    await button(wrapper, 'Invite')!.trigger('click')
    await flushPromises()
    const email = () => document.body.querySelector<HTMLInputElement>('input[type="email"]')
    email()!.value = 'new@x.test'
    email()!.dispatchEvent(new Event('input'))
    document.body.querySelector<HTMLButtonElement>('button[type="submit"]')!.click()
    document.body.querySelector<HTMLButtonElement>('button[type="submit"]')!.click()
    await flushPromises()
    await switchTo('band')
    expect(email()).toBeNull()
    sent.resolve({ status: 201, body: invitation('new@x.test') })
    await flushPromises()
    const writes = service.requests.filter((r) => r.method !== 'GET')
    expect(writes.map((r) => [r.path, r.headers.get('X-Workspace-Id')])).toEqual([['/api/workspaces/crew/invitations', 'crew']])
    expect(service.calls().filter((c) => c === 'GET /api/workspaces/crew/invitations')).toHaveLength(1)
    expect(wrapper.findAll('[data-testid="invitation-row"]').map((r) => r.text())).toEqual([expect.stringContaining('c@x.test')])
    await button(wrapper, 'Invite')!.trigger('click')
    await flushPromises()
    expect(email()!.value).toBe('')
    wrapper.unmount()
  })

  it('an invitation to the previous workspace that ends late leaves the form opened in the new one as typed', async () => {
    const sent = deferred<ScriptedAnswer>()
    const { wrapper } = await mountAs(WorkspaceInvitationsPage, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band] },
      'GET /api/workspaces/crew/invitations': { status: 200, body: [] },
      'GET /api/workspaces/band/invitations': { status: 200, body: [] },
      'POST /api/workspaces/crew/invitations': () => sent.promise,
    })
    const email = () => document.body.querySelector<HTMLInputElement>('input[type="email"]')
    const typeEmail = async (text: string) => {
      await button(wrapper, 'Invite')!.trigger('click')
      await flushPromises()
      email()!.value = text
      email()!.dispatchEvent(new Event('input'))
    }
    await typeEmail('crew@x.test')
    document.body.querySelector<HTMLButtonElement>('button[type="submit"]')!.click()
    await flushPromises()
    await switchTo('band')
    await typeEmail('band@x.test')
    sent.resolve({ status: 201, body: invitation('crew@x.test') })
    await flushPromises()
    expect(email()?.value).toBe('band@x.test')
    wrapper.unmount()
  })

  it('the general form takes the new workspace and saves to it; a personal workspace gets no form', async () => {
    const saved: string[] = []
    const { wrapper } = await mountAs(WorkspaceGeneralPage, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band, personal] },
      'PUT /api/workspaces/band': ({ path }) => (saved.push(path), { status: 200, body: band }),
    })
    await wrapper.findAll('input')[0]!.setValue('typed for crew')
    await switchTo('band')
    expect((wrapper.findAll('input')[0]!.element as HTMLInputElement).value).toBe('band')
    await wrapper.findAll('input')[0]!.setValue('band renamed')
    await wrapper.find('form').trigger('submit')
    await flushPromises()
    expect(saved).toEqual(['/api/workspaces/band'])
    await switchTo('mine')
    expect(wrapper.find('form').exists()).toBe(false)
  })

  it.each<[string, object, string, (w: VueWrapper) => Promise<void>, (w: VueWrapper) => unknown, unknown]>([
    [
      'general',
      WorkspaceGeneralPage,
      'form',
      (w) => w.findAll('input')[0]!.setValue('typed for band'),
      (w) => (w.findAll('input')[0]!.element as HTMLInputElement).value,
      'typed for band',
    ],
    [
      'rates',
      WorkspaceRatesPage,
      'button',
      async (w) => w.findComponent(CurrencySelect).vm.$emit('update:modelValue', 'USD'),
      (w) => w.findComponent(CurrencySelect).props('modelValue'),
      'USD',
    ],
  ])("the %s tab keeps what is typed for the new workspace when the old one's save ends", async (_tab, page, submit, type, typed, expected) => {
    const crewSaved = deferred<ScriptedAnswer>()
    const { wrapper, service } = await mountAs(page, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band] },
      'GET /api/workspaces/crew/rates': { status: 200, body: [] },
      'GET /api/workspaces/band/rates': { status: 200, body: [] },
      'PUT /api/workspaces/crew': () => crewSaved.promise,
    })
    if (page === WorkspaceRatesPage) wrapper.findComponent(CurrencySelect).vm.$emit('update:modelValue', 'GBP')
    else await wrapper.findAll('input')[0]!.setValue('crew 2')
    await flushPromises()
    await (submit === 'form' ? wrapper.find('form').trigger('submit') : button(wrapper, 'Save')!.trigger('click'))
    await switchTo('band')
    await type(wrapper)
    await flushPromises()
    crewSaved.resolve({ status: 200, body: team('owner', { name: 'crew 2', currency: 'GBP' }) })
    await flushPromises()
    expect(service.calls().filter((c) => c === 'GET /api/workspaces')).toHaveLength(2)
    expect(typed(wrapper)).toBe(expected)
  })

  it('the delete dialog closes on a switch, and a personal workspace is not offered for deletion', async () => {
    const { wrapper, service } = await mountAs(withTooltips(WorkspaceDangerPage), crew, { 'GET /api/workspaces': { status: 200, body: [crew, band, personal] } })
    await button(wrapper, 'Delete')!.trigger('click')
    await flushPromises()
    expect(document.body.textContent).toContain('Are you sure you want to delete crew?')
    await switchTo('band')
    expect(document.body.textContent).not.toContain('Are you sure you want to delete')
    await switchTo('mine')
    expect(button(wrapper, 'Delete')).toBeUndefined()
    expect(service.calls().filter((c) => c.startsWith('DELETE'))).toEqual([])
    wrapper.unmount()
  })

  it.each(['/workspace/settings', '/workspace/settings/members', '/workspace/settings/invitations', '/workspace/settings/danger'])(
    'a switch to the personal workspace on %s leaves for its rates',
    async (path) => {
      fakeService({ 'GET /api/workspaces': { status: 200, body: [crew, personal] }, 'GET /api/workspaces/crew/members': { status: 200, body: [] } })
      useActiveWorkspaceId().value = 'crew'
      await useWorkspaces().fetchWorkspaces()
      const router = routerAt(path)
      await router.isReady()
      mount(withTooltips(RouterView), { global: { plugins: [router] } })
      await flushPromises()
      expect(router.currentRoute.value.path).toBe(path)
      await switchTo('mine')
      expect(router.currentRoute.value.path).toBe('/workspace/settings/rates')
    },
  )

  it("the rates tab drops the old history at once and loads the new workspace's, in its currency", async () => {
    const bandRates = deferred<ScriptedAnswer>()
    const { wrapper } = await mountAs(WorkspaceRatesPage, crew, {
      'GET /api/workspaces': { status: 200, body: [crew, band] },
      'GET /api/workspaces/crew/rates': { status: 200, body: [{ id: 'r1', rate: 15000, effectiveFrom: '2030-01-05' }] },
      'GET /api/workspaces/band/rates': () => bandRates.promise,
    })
    expect(wrapper.findAll('[data-testid="rate-step"]')).toHaveLength(1)
    await switchTo('band')
    expect(wrapper.findAll('[data-testid="rate-step"]')).toHaveLength(0)
    bandRates.resolve({ status: 200, body: [{ id: 'r2', rate: 9000, effectiveFrom: '2030-01-05' }] })
    await flushPromises()
    expect(wrapper.find('[data-testid="rate-step"]').text()).toContain('€90.00/hr')
  })
})

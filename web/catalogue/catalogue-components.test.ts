import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, nextTick, ref, type Component, type DefineComponent } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '../core/active-workspace'
import { useState } from '../core/state'
import { deferred, fakeService } from '../core/testing/fake-service'
import { joinWorkspaces } from '../core/testing/workspaces'
import type { Project, Tag, TagRate, Workspace } from '../core/workspace-types'
import ProjectCreateDialog from './projects/ProjectCreateDialog.vue'
import ProjectList from './projects/ProjectList.vue'
import TagRatesCard from './rates/TagRatesCard.vue'
import ColorSwatches from './shared/ColorSwatches.vue'
import { useDetailRecord } from './shared/use-detail-record'
import { useListDelete } from './shared/use-list-delete'
import { PROJECT_PALETTE } from './catalogue-rules'
import { clientWrites, useClients } from '@/core/requests/clients'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const mounted: Array<{ unmount(): void }> = []
afterEach(() => {
  for (const wrapper of mounted.splice(0)) wrapper.unmount()
})

// The components differ in props; the tests pass each its own, so the helper takes any.
function mountInDocument(component: Component, props: Record<string, unknown>) {
  const wrapper = mount(component as DefineComponent<Record<string, unknown>>, { props, global: { plugins: [router] }, attachTo: document.body })
  mounted.push(wrapper)
  return wrapper
}

describe('colour swatches', () => {
  async function openCustom(color: string) {
    const model = ref(color)
    const wrapper = mountInDocument(ColorSwatches, {
      palette: PROJECT_PALETTE,
      marker: 'check',
      custom: true,
      modelValue: model.value,
      'onUpdate:modelValue': (value: string) => {
        model.value = value
        void wrapper.setProps({ modelValue: value })
      },
    })
    await wrapper.find('[data-testid="custom-color"]').trigger('click')
    await flushPromises()
    return { wrapper, model, codeField: document.querySelector<HTMLInputElement>('input[aria-label="Color code"]')! }
  }

  it.each([
    ['#12ABcd', '#12ABcd'],
    ['#12abc', '#10b981'],
    ['12abcd', '#10b981'],
    ['#12abcdef', '#10b981'],
  ])('typing %s leaves the colour at %s', async (typed, expected) => {
    const { codeField, model } = await openCustom('#10b981')
    codeField.value = typed
    codeField.dispatchEvent(new Event('input'))
    await nextTick()
    expect(model.value).toBe(expected)
  })

  it('treats a palette colour in upper case as custom: the custom button fills and no swatch is marked', async () => {
    const { wrapper } = await openCustom('#10B981')
    expect(wrapper.findAll('[aria-pressed="true"]').map((b) => b.attributes('aria-label'))).toEqual(['Custom color'])
    expect(wrapper.find('[data-testid="custom-color"]').attributes('style')).toContain('background-color')
  })
})

describe('new project dialog', () => {
  it.each([
    ['EUR', 'EUR'],
    ['', 'CZK'],
  ])('starts in the active workspace currency %j (%s)', async (workspaceCurrency, expected) => {
    useActiveWorkspaceId().value = 'w1'
    useState<Workspace[]>('workspaces', () => []).value = [
      { id: 'w1', name: 'W', slug: 'w', description: null, personal: true, role: 'owner', memberCount: 1, currency: workspaceCurrency },
    ]
    const service = fakeService({ 'POST /api/projects': ({ json }) => ({ status: 201, body: { id: 'p1', archived: false, ...(json as object) } }) })
    const wrapper = mountInDocument(ProjectCreateDialog, { clients: [], open: false })
    await wrapper.setProps({ open: true })
    await flushPromises()
    const name = document.querySelector<HTMLInputElement>('input[aria-label="Project name"]')!
    const submit = () => document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    name.value = '   '
    name.dispatchEvent(new Event('input'))
    submit()
    await flushPromises()
    expect(service.calls()).toEqual([])
    name.value = ' Site '
    name.dispatchEvent(new Event('input'))
    submit()
    await flushPromises()
    expect(JSON.parse(service.requests[0]!.body!)).toEqual({ name: ' Site ', color: '#10b981', description: null, currency: expected, clientId: null })
  })
})

describe('new record dialog across a workspace switch', () => {
  it("a create for the previous workspace that ends late leaves the dialog reopened in the new one alone", async () => {
    useActiveWorkspaceId().value = 'w1'
    const created = deferred<{ status: number; body: unknown }>()
    fakeService({ 'POST /api/projects': () => created.promise })
    const wrapper = mountInDocument(ProjectCreateDialog, { clients: [], open: false })
    await wrapper.setProps({ 'onUpdate:open': (open: boolean) => wrapper.setProps({ open }) })
    const name = () => document.querySelector<HTMLInputElement>('input[aria-label="Project name"]')
    const type = (text: string) => {
      name()!.value = text
      name()!.dispatchEvent(new Event('input'))
    }
    await wrapper.setProps({ open: true })
    await flushPromises()
    type('For w1')
    document.querySelector<HTMLFormElement>('[role="dialog"] form')!.dispatchEvent(new Event('submit'))
    await flushPromises()
    useActiveWorkspaceId().value = 'w2'
    await flushPromises()
    expect(name()).toBeNull()
    await wrapper.setProps({ open: true })
    await flushPromises()
    type('For w2')
    created.resolve({ status: 201, body: { id: 'p1', name: 'For w1', archived: false } })
    await flushPromises()
    expect(name()?.value).toBe('For w2')
  })

  it("a delete for the previous workspace that ends late leaves the question asked in the new one open", async () => {
    useActiveWorkspaceId().value = 'w1'
    const removed = deferred<void>()
    const scope = effectScope()
    const deletion = scope.run(() => useListDelete<{ id: string }>(() => removed.promise, 'Deleted'))!
    deletion.ask({ id: 'of-w1' })
    const confirmed = deletion.confirm()
    useActiveWorkspaceId().value = 'w2'
    await nextTick()
    deletion.ask({ id: 'of-w2' })
    removed.resolve()
    await confirmed
    expect([deletion.open.value, deletion.pending.value]).toEqual([true, { id: 'of-w2' }])
    scope.stop()
  })
})

describe('tag rate rows', () => {
  const tags: Tag[] = [
    { id: 't1', name: 'senior', color: '#6366f1', createdAt: '' },
    { id: 't2', name: 'rush', color: '#ef4444', createdAt: '' },
  ]

  it('shows the current rate or a dash, keeps several rows open, and resets only the form that added', async () => {
    joinWorkspaces({ w1: 'owner' })
    const steps: TagRate[] = [{ id: 'r1', tagId: 't1', rate: 2550, effectiveFrom: '2026-01-05' }]
    const added: unknown[] = []
    const source = { list: vi.fn(async () => steps), add: vi.fn(async (body: unknown) => added.push(body)), remove: vi.fn() }
    const wrapper = mountInDocument(TagRatesCard, { source, tags, currency: 'USD', description: '' })
    await flushPromises()
    const rows = () => wrapper.findAll('[data-testid="tag-rate-row"]')
    expect(rows().map((r) => r.find('button').text())).toEqual(['senior$25.50/hr', 'rush—'])

    await rows()[0]!.find('button').trigger('click')
    await rows()[1]!.find('button').trigger('click')
    expect(rows()[1]!.text()).toContain('No rates set for this tag.')
    expect(rows()[0]!.text()).toContain('$25.50/hr')

    const amounts = wrapper.findAll('input[aria-label="Hourly rate"]')
    await amounts[0]!.setValue('10')
    await amounts[1]!.setValue('12.5')
    await rows()[1]!.find('form').trigger('submit')
    await flushPromises()
    expect(added).toEqual([{ tagId: 't2', rate: 1250, effectiveFrom: expect.stringMatching(/^\d{4}-\d{2}-\d{2}$/) }])
    const after = wrapper.findAll<HTMLInputElement>('input[aria-label="Hourly rate"]')
    expect(after.map((input) => input.element.value)).toEqual(['10', ''])
  })
})

describe('detail record', () => {
  it("shows the newest load's answer when an older one arrives late", async () => {
    const slow = deferred<{ name: string }>()
    const answers = [slow.promise, Promise.resolve({ name: 'fresh' })]
    useActiveWorkspaceId().value = 'w1'
    const id = ref('p1')
    const detail = useDetailRecord('test', id, () => answers.shift()!, () => 'Not found')
    await detail.load()
    slow.resolve({ name: 'stale' })
    await flushPromises()
    expect(detail.record.value).toEqual({ name: 'fresh' })
    expect(detail.error.value).toBeNull()
  })

  it.each([
    ['arrives', (slow: ReturnType<typeof deferred<{ name: string }>>) => slow.resolve({ name: 'stale' })],
    ['fails', (slow: ReturnType<typeof deferred<{ name: string }>>) => slow.reject(new Error('timeout'))],
  ])('keeps the newer copy after two changes when the first change\'s reload %s late', async (_, settle) => {
    const slow = deferred<{ name: string }>()
    const answers = [Promise.resolve({ name: 'first' }), slow.promise, Promise.resolve({ name: 'fresh' })]
    let sent = 0
    useActiveWorkspaceId().value = 'w1'
    const detail = useDetailRecord('test', ref('p1'), () => (sent++, answers.shift() ?? Promise.resolve({ name: 'extra' })), () => 'Not found')
    await flushPromises()
    const first = detail.load()
    await detail.load()
    settle(slow)
    await first
    await flushPromises()
    expect([detail.record.value, sent]).toEqual([{ name: 'fresh' }, 3])
  })
})

describe('client store', () => {
  it('sorts a created client in by name, keeps a renamed one in place, and sends rates to the client paths', async () => {
    useActiveWorkspaceId().value = 'ws1'
    const client = (id: string, name: string) => ({ id, name, color: '#f59e0b', description: null, currency: 'CZK' })
    const service = fakeService({
      'GET /api/clients': { status: 200, body: [client('2', 'Beta'), client('3', 'Gamma')] },
      'POST /api/clients': { status: 201, body: client('1', 'Acme') },
      'PUT /api/clients/3': { status: 200, body: client('3', 'Aardvark') },
      'POST /api/clients/c%201/rates': { status: 201, body: {} },
      'DELETE /api/clients/c%201/rate/r%2F1': { status: 204 },
    })
    const { clients, fetch, create } = useClients()
    const { update, rates } = clientWrites()
    await fetch()
    await create({ name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK' }, 'ws1')
    await update('3', { name: 'Aardvark', color: '#f59e0b', description: null, currency: 'CZK' }, 'ws1')
    expect(clients.value.map((c) => c.name)).toEqual(['Acme', 'Beta', 'Aardvark'])
    await rates.addTag('c 1', { tagId: 't1', rate: 100, effectiveFrom: '2026-01-01' }, 'ws1')
    await rates.deleteOwn('c 1', 'r/1', 'ws1')
    expect(service.calls().slice(-2)).toEqual(['POST /api/clients/c%201/rates', 'DELETE /api/clients/c%201/rate/r%2F1'])
  })
})

describe('project list', () => {
  const project = (id: string, name: string): Project => ({ id, name, color: '#10b981', description: null, currency: 'EUR', clientId: null, archived: false })
  const projects = [project('a', 'Alpha'), project('b', 'Beta')]

  it.each([
    ['no statistics', {}, [['—', '—'], ['—', '—']], false],
    ['a zero total and no positive earning', { a: { totalDuration: 0, monthDuration: 0, earnings: [{ total: 0, currency: 'EUR' }] } }, [['0mtotal', '—'], ['—', '—']], false],
    ['one positive earning', { b: { totalDuration: 60, monthDuration: 60, earnings: [{ total: 100, currency: 'USD' }] } }, [['—', '—'], ['1mtotal', '1mthis month']], true],
  ])('%s', async (_, stats, cells, earnedColumn) => {
    const wrapper = mountInDocument(ProjectList, { projects, stats })
    const rows = wrapper.findAll('[data-testid="project-row"]')
    expect(rows.map((row) => [row.find('[data-testid="stat-total"]').text(), row.find('[data-testid="stat-month"]').text()])).toEqual(cells)
    expect(rows.map((row) => row.find('[data-testid="stat-earned"]').exists())).toEqual([earnedColumn, earnedColumn])
  })

  it('a row\'s trash button asks to delete that project and does not open it', async () => {
    await router.push('/projects')
    joinWorkspaces({ w1: 'owner' })
    const wrapper = mountInDocument(ProjectList, { projects, stats: {} })
    await wrapper.find('button[aria-label="Delete Beta"]').trigger('click')
    await flushPromises()
    expect(wrapper.emitted('delete')).toEqual([[projects[1]]])
    expect(router.currentRoute.value.path).toBe('/projects')
  })
})

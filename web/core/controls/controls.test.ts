import { describe, expect, it } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '../active-workspace'
import { useState } from '../state'
import { deferred, fakeService } from '../testing/fake-service'
import type { Workspace, WorkspaceRole } from '../workspace-types'
import DashboardStatCard from './DashboardStatCard.vue'
import DatePicker from './DatePicker.vue'
import PasswordInput from './PasswordInput.vue'
import WorkspaceMemberFilter from './WorkspaceMemberFilter.vue'

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })

async function openPicker(value: string) {
  const wrapper = mount(DatePicker, {
    props: { modelValue: value, 'onUpdate:modelValue': (v: string) => wrapper.setProps({ modelValue: v }) },
    global: { plugins: [router] },
    attachTo: document.body,
  })
  await wrapper.find('button').trigger('click')
  await flushPromises()
  const field = (label: string) => document.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`)!
  return { wrapper, field }
}

// Typing into a field whose text is selected (as the picker leaves it) replaces that text.
async function type(input: HTMLInputElement, text: string) {
  input.value = ''
  for (const char of text) {
    input.value += char
    input.dispatchEvent(new Event('input'))
    await nextTick()
  }
}

describe('DatePicker', () => {
  it.each([
    ['3102', '2026', ''],
    ['2802', '2026', '2026-02-28'],
  ])('typing day+month %s and year %s gives %j', async (dayMonth, year, expected) => {
    const { wrapper, field } = await openPicker('')
    await type(field('Day'), dayMonth.slice(0, 2))
    expect(document.activeElement).toBe(field('Month'))
    await type(field('Month'), dayMonth.slice(2))
    expect(document.activeElement).toBe(field('Year'))
    await type(field('Year'), year)
    expect(wrapper.props('modelValue')).toBe(expected)
    wrapper.unmount()
  })

  it('moves on at "." and pads a one-digit day', async () => {
    const { wrapper, field } = await openPicker('2026-01-15')
    await type(field('Day'), '7')
    field('Day').dispatchEvent(new KeyboardEvent('keydown', { key: '.', cancelable: true }))
    expect(document.activeElement).toBe(field('Month'))
    expect(wrapper.props('modelValue')).toBe('2026-01-07')
    wrapper.unmount()
  })

  it('keeps the value on a month of 13, and Enter with an incomplete date keeps it open', async () => {
    const { wrapper, field } = await openPicker('')
    await type(field('Day'), '01')
    await type(field('Month'), '13')
    expect(wrapper.props('modelValue')).toBe('')
    expect(document.querySelector('input[aria-label="Day"]')).not.toBeNull()
    field('Year').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', cancelable: true }))
    await flushPromises()
    expect(document.querySelector('input[aria-label="Day"]')).not.toBeNull()
    wrapper.unmount()
  })
})

describe('DashboardStatCard', () => {
  it('shows several values smaller instead of the single value', () => {
    const wrapper = mount(DashboardStatCard, { props: { label: 'Week', value: 'ignored', values: ['1h', '2h'] } })
    const lines = wrapper.findAll('[data-testid="stat-values"] p')
    expect(lines.map((l) => l.text())).toEqual(['1h', '2h'])
    expect(lines[0].classes()).toContain('text-xl')
    expect(wrapper.text()).not.toContain('ignored')
  })

  it.each([
    [130, '100%', 'bg-green-500'],
    [0, '0%', 'bg-primary'],
    [45, '45%', 'bg-primary'],
  ])('a progress of %i draws a %s bar', (progress, width, colour) => {
    const bar = mount(DashboardStatCard, { props: { label: 'Goal', value: '1h', progress } }).find('[data-testid="stat-progress"]')
    expect(bar.attributes('style')).toContain(`width: ${width}`)
    expect(bar.classes()).toContain(colour)
  })
})

describe('PasswordInput', () => {
  it('reveals and hides the password, outside the tab order', async () => {
    const wrapper = mount(PasswordInput, { props: { modelValue: 'secret', placeholder: 'Enter your password' }, global: { plugins: [router] } })
    const input = () => wrapper.find('input')
    const toggle = wrapper.find('button')
    expect(input().attributes('type')).toBe('password')
    expect(input().attributes('placeholder')).toBe('Enter your password')
    expect(toggle.attributes('tabindex')).toBe('-1')
    expect(toggle.attributes('aria-label')).toBe('Show password')
    await toggle.trigger('click')
    expect(input().attributes('type')).toBe('text')
    expect(toggle.attributes('aria-label')).toBe('Hide password')
  })
})

describe('WorkspaceMemberFilter', () => {
  function withWorkspace(personal: boolean, role: WorkspaceRole = 'owner') {
    useActiveWorkspaceId().value = 'w 1'
    useState<Workspace[]>('workspaces', () => []).value = [{ id: 'w 1', name: 'W', personal, role } as Workspace]
  }

  it.each([
    ['a personal workspace', true, 'owner'],
    ['a team workspace where the user is a plain member', false, 'member'],
    ['a team workspace where the user is a viewer', false, 'viewer'],
  ] as const)('in %s renders nothing and sends nothing', async (_, personal, role) => {
    withWorkspace(personal, role)
    const service = fakeService({})
    const wrapper = mount(WorkspaceMemberFilter, { props: { modelValue: null } })
    await flushPromises()
    expect(wrapper.html()).not.toContain('select')
    expect(wrapper.find('button').exists()).toBe(false)
    expect(service.requests).toEqual([])
  })

  it('in a team workspace loads the members of that workspace', async () => {
    withWorkspace(false)
    const service = fakeService({ 'GET /api/workspaces/w%201/members': { status: 200, body: [] } })
    const wrapper = mount(WorkspaceMemberFilter, { props: { modelValue: null } })
    await flushPromises()
    expect(service.calls()).toEqual(['GET /api/workspaces/w%201/members'])
    expect(wrapper.text()).toContain('All members')
  })

  it('keeps the members of the newest workspace when an older answer arrives last', async () => {
    const slow = deferred<{ status: number; body: unknown }>()
    useState<Workspace[]>('workspaces', () => []).value = [{ id: 'a', name: 'A', personal: false, role: 'admin' } as Workspace, { id: 'b', name: 'B', personal: false, role: 'admin' } as Workspace]
    useActiveWorkspaceId().value = 'a'
    fakeService({
      'GET /api/workspaces/a/members': () => slow.promise,
      'GET /api/workspaces/b/members': { status: 200, body: [{ userId: 'u2', userName: 'Bea', userEmail: 'b@x.test', role: 'member' }] },
    })
    const wrapper = mount(WorkspaceMemberFilter, { props: { modelValue: 'u2' } })
    useActiveWorkspaceId().value = 'b'
    await flushPromises()
    slow.resolve({ status: 200, body: [{ userId: 'u1', userName: 'Al', userEmail: 'a@x.test', role: 'member' }] })
    await flushPromises()
    // The chosen member's initial shows only while the list is Bea's workspace's.
    expect(wrapper.find('span.rounded-full').text()).toBe('B')
  })

  it('two filters on one screen each keep their own answer', async () => {
    withWorkspace(false)
    fakeService({ 'GET /api/workspaces/w%201/members': { status: 200, body: [{ userId: 'u2', userName: 'Bea', userEmail: 'b@x.test', role: 'member' }] } })
    const first = mount(WorkspaceMemberFilter, { props: { modelValue: 'u2' } })
    const second = mount(WorkspaceMemberFilter, { props: { modelValue: 'u2' } })
    await flushPromises()
    expect([first, second].map((w) => w.find('span.rounded-full').text())).toEqual(['B', 'B'])
  })
})

// The controls that make time entries of one's own, per role: a viewer finds each disabled, with the reason.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { VIEWER_TRACKING_REASON } from '@/core/role-gates'
import { useState } from '@/core/state'
import { fakeService } from '@/core/testing/fake-service'
import UButton from '@/core/ui/UButton.vue'
import { showToast } from '@/core/ui/toast'
import type { Workspace, WorkspaceRole } from '@/core/workspace-types'
import CalendarPage from '@/dashboard/CalendarPage.vue'
import ReportsPage from '@/reports/ReportsPage.vue'
import DescriptionCombobox from '@/timer/bar/DescriptionCombobox.vue'
import TimerControls from '@/timer/bar/TimerControls.vue'

interface Seen {
  disabled: boolean
  title: string | undefined
}

const CONTROLS: Record<string, () => Promise<Seen>> = {
  Start: async () => {
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
    await flushPromises()
    const button = wrapper.get('[data-testid="timer-toggle"]')
    return { disabled: button.attributes('disabled') !== undefined, title: button.attributes('title') }
  },
  Plan: async () => {
    const wrapper = mount(CalendarPage, { attachTo: document.body })
    await flushPromises()
    const button = wrapper.findAll('button').find((b) => b.text() === 'Plan')!
    return { disabled: button.attributes('disabled') !== undefined, title: button.attributes('title') }
  },
  Import: async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: {} }] })
    const wrapper = mount(ReportsPage, { attachTo: document.body, global: { plugins: [router] } })
    await flushPromises()
    const button = wrapper.findAllComponents(UButton).find((b) => b.props('to') === '/reports/import')!
    return { disabled: button.find('button').exists() && button.find('button').attributes('disabled') !== undefined, title: button.attributes('title') }
  },
}

const ROLES: WorkspaceRole[] = ['owner', 'admin', 'member', 'viewer']
const CELLS = Object.keys(CONTROLS).flatMap((control) => ROLES.map((role) => [control, role] as const))

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

function joinAs(role: WorkspaceRole) {
  const workspace: Workspace = { id: 'crew', name: 'crew', slug: 'crew', description: null, personal: false, role, memberCount: 3, currency: 'EUR' }
  const service = fakeService({
    'GET /api/workspaces': { status: 200, body: [workspace] },
    'GET /api/time-entries/current': { status: 200, body: null },
  })
  useState<Workspace[]>('workspaces', () => []).value = [workspace]
  useActiveWorkspaceId().value = 'crew'
  return service
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('controls gated by role', () => {
  it.each(CELLS)('%s for a %s', async (control, role) => {
    joinAs(role)
    const seen = await CONTROLS[control]!()
    const viewer = role === 'viewer'
    expect({ disabled: seen.disabled, saysWhy: seen.title === VIEWER_TRACKING_REASON }).toEqual({ disabled: viewer, saysWhy: viewer })
  })

  it('a viewer pressing Enter in the description starts nothing and is told why', async () => {
    const service = joinAs('viewer')
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
    await flushPromises()
    wrapper.findComponent(DescriptionCombobox).vm.$emit('submit')
    await flushPromises()
    expect(service.calls().filter((c) => c.startsWith('POST'))).toEqual([])
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to start timer', description: VIEWER_TRACKING_REASON, color: 'error' })
  })
})

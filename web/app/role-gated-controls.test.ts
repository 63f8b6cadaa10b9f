// The controls that make time entries of one's own, per role: a viewer finds each disabled, with the reason.
import { flushPromises, mount, type DOMWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { useState } from '@/core/state'
import RunningPill from '@/app/layouts/RunningPill.vue'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { fakeService } from '@/core/testing/fake-service'
import UButton from '@/core/ui/UButton.vue'
import { showToast } from '@/core/ui/toast'
import type { Workspace, WorkspaceRole } from '@/core/workspace-types'
import CalendarPage from '@/dashboard/CalendarPage.vue'
import ReportsPage from '@/reports/ReportsPage.vue'
import DescriptionCombobox from '@/timer/bar/DescriptionCombobox.vue'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { entryAt } from '@/core/testing/entries'

// The reason a viewer reads, written out so that a changed word fails.
const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

interface Seen {
  disabled: boolean
  title: string | undefined
}

const seen = (button: Pick<DOMWrapper<Element>, 'attributes'>): Seen => ({ disabled: button.attributes('disabled') !== undefined, title: button.attributes('title') })

const CONTROLS: Record<string, () => Promise<Seen>> = {
  Start: async () => {
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
    await flushPromises()
    return seen(wrapper.get('[data-testid="timer-toggle"]'))
  },
  'Start in the top bar': async () => {
    const wrapper = mount(RunningPill)
    await flushPromises()
    return seen(wrapper.get('[data-testid="top-bar-start"]'))
  },
  Plan: async () => {
    const wrapper = mount(CalendarPage, { attachTo: document.body })
    await flushPromises()
    return seen(wrapper.findAll('button').find((b) => b.text() === 'Plan')!)
  },
  Import: async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: {} }] })
    const wrapper = mount(ReportsPage, { attachTo: document.body, global: { plugins: [router] } })
    await flushPromises()
    // Enabled, it is a link; disabled, a button that is.
    return seen(wrapper.findAllComponents(UButton).find((b) => b.props('to') === '/reports/import')!)
  },
}

const ROLES: WorkspaceRole[] = ['owner', 'admin', 'member', 'viewer']
const CELLS = Object.keys(CONTROLS).flatMap((control) => ROLES.map((role) => [control, role] as const))

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

function joinAs(role: WorkspaceRole, routes: Record<string, ScriptedAnswer> = {}) {
  const workspace: Workspace = { id: 'crew', name: 'crew', slug: 'crew', description: null, personal: false, role, memberCount: 3, currency: 'EUR' }
  const service = fakeService({
    'GET /api/workspaces': { status: 200, body: [workspace] },
    'GET /api/time-entries/current': { status: 200, body: null },
    ...routes,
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

  it('a timer started before its user became a viewer stops, without an edit the service would refuse', async () => {
    const running = { ...entryAt(new Date(), 0, { description: 'Before the demotion', workspaceId: 'crew' }), endTime: null, duration: null }
    const service = joinAs('viewer', {
      'GET /api/time-entries/current': { status: 200, body: running },
      'POST /api/time-entries/stop': { status: 200, body: { ...running, endTime: new Date().toISOString(), duration: 60 } },
    })
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } } } })
    await flushPromises()
    const toggle = wrapper.get('[data-testid="timer-toggle"]')
    expect(toggle.attributes('disabled')).toBeUndefined()
    await toggle.trigger('click')
    await flushPromises()
    expect(service.calls().filter((c) => !c.startsWith('GET'))).toEqual([`POST /api/time-entries/stop?id=${running.id}`])
    expect(showToast).toHaveBeenCalledWith({ title: 'Timer stopped' })
  })
})

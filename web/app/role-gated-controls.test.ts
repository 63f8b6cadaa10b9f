// The controls that make or change time entries of one's own, per role: a viewer finds each disabled, with the
// reason; before the workspace list has named the role, each is disabled too, and reads as no role's.
import { flushPromises, mount, type DOMWrapper } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useState } from '@/core/state'
import RunningPill from '@/app/layouts/RunningPill.vue'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { fakeService } from '@/core/testing/fake-service'
import UButton from '@/core/ui/UButton.vue'
import { showToast } from '@/core/ui/toast'
import type { User } from '@/core/session-types'
import type { WorkspaceRole } from '@/core/workspace-types'
import CalendarPage from '@/dashboard/CalendarPage.vue'
import ReportsPage from '@/reports/ReportsPage.vue'
import DescriptionCombobox from '@/timer/bar/DescriptionCombobox.vue'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { entryAt } from '@/core/testing/entries'
import { joinWorkspaces } from '@/core/testing/workspaces'
import { installWidgetShell } from '@/widget/testing/widget-shell'
import type { TimerStateMessage } from '@/widget/messages'
import WidgetManager from '@/widget/WidgetManager.vue'
import WidgetPill from '@/widget/WidgetPill.vue'
import ReportsImportPage from '@/reports/ReportsImportPage.vue'
import TimeEntryList from '@/timer/list/TimeEntryList.vue'
import { useShortcutActions } from '@/settings/shortcuts/shortcut-actions'

// The reason a viewer reads, written out so that a changed word fails.
const VIEWER_TRACKING_REASON = 'Viewers cannot track, plan or import time in this workspace'

interface Seen {
  disabled: boolean
  title: string | undefined
}

const seen = (button: Pick<DOMWrapper<Element>, 'attributes'>): Seen => ({ disabled: button.attributes('disabled') !== undefined, title: button.attributes('title') })

const rowStubs = { UTooltip: { props: ['text', 'disabled'], template: '<slot />' } }
const entryRow = async (selector: string): Promise<Seen> => {
  const wrapper = mount(TimeEntryList, { props: { entries: [entryAt(new Date(2026, 2, 7, 9), 30, { workspaceId: 'crew' })] }, global: { stubs: rowStubs } })
  await flushPromises()
  return seen(wrapper.get(selector))
}

const CONTROLS: Record<string, () => Promise<Seen>> = {
  "a row's fields": () => entryRow('[data-testid="entry-fields"]'),
  "a row's Start a timer for this entry": () => entryRow('[data-testid="entry-start"]'),
  "a row's Duplicate": () => entryRow('[data-testid="entry-duplicate"]'),
  "a row's Delete": () => entryRow('[data-testid="entry-delete"]'),
  'the import file': async () => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:any(.*)*', component: {} }] })
    const wrapper = mount(ReportsImportPage, { attachTo: document.body, global: { plugins: [router] } })
    await flushPromises()
    const dropZone = wrapper.get('[data-testid="import-drop-zone"]')
    return { disabled: wrapper.get('[data-testid="import-file-input"]').attributes('disabled') !== undefined, title: dropZone.element.parentElement!.title || undefined }
  },
  "the widget's Start": async () => {
    // Signed in, the main window shows the widget and tells it the timer's state.
    useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false }
    const shell = installWidgetShell()
    mount(WidgetManager)
    await flushPromises()
    const { canStart, startRefusal } = shell.sentTo('widget', 'timer:state').at(-1) as TimerStateMessage
    const pill = mount(WidgetPill, { props: { expanded: true, running: false, startGate: { canStart, startRefusal }, time: '00:00:00', editorOpen: false } })
    return seen(pill.get('[data-testid="widget-toggle"]'))
  },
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

/** `null`: the workspace list has not arrived yet (a reload), so the role is not known. */
const ROLES: Array<WorkspaceRole | null> = ['owner', 'admin', 'member', 'viewer', null]
const CELLS = Object.keys(CONTROLS).flatMap((control) => ROLES.map((role) => [control, role] as const))

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn(), useToast: () => ({ add: vi.fn() }) }))

function joinAs(role: WorkspaceRole | null, routes: Record<string, ScriptedAnswer> = {}) {
  const listed = joinWorkspaces(role ? { crew: role } : {}, { active: 'crew' })
  return fakeService({
    'GET /api/workspaces': { status: 200, body: listed },
    'GET /api/time-entries/current': { status: 200, body: null },
    'GET /api/time-entries': { status: 200, body: { entries: [], total: 0 } },
    ...routes,
  })
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('controls gated by role', () => {
  it.each(CELLS)('%s for a %s', async (control, role) => {
    joinAs(role)
    const seen = await CONTROLS[control]!()
    const viewer = role === 'viewer'
    expect({ disabled: seen.disabled, saysWhy: seen.title === VIEWER_TRACKING_REASON }).toEqual({ disabled: viewer || role === null, saysWhy: viewer })
  })

  it.each([
    ['a viewer', 'viewer', VIEWER_TRACKING_REASON],
    ['a user whose role is not known yet', null, undefined],
  ] as const)('the continue key of %s sends nothing and says it failed', async (_name, role, reason) => {
    const service = joinAs(role, { 'GET /api/time-entries': { status: 200, body: { entries: [entryAt(new Date(), 30)], total: 1 } } })
    await useShortcutActions().continueEntry(false)
    await flushPromises()
    expect(service.calls().filter((c) => c.startsWith('POST') || c.startsWith('GET /api/time-entries?'))).toEqual([])
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to continue entry', description: reason, color: 'error' })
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

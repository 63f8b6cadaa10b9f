// Every control that the user's role opens or shuts, for each role and before the workspace list has named
// the role: open exactly for the roles that may use it; a viewer reads the reason where the control gives one,
// and while the role is unknown every control is shut and says nothing.
import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, describe, expect, it, vi } from 'vitest'
import type { User } from '@/core/session-types'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { useState } from '@/core/state'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { deferred, fakeService } from '@/core/testing/fake-service'
import { ROLE_UNKNOWN_REASON } from '@/core/role-gates'
import { showToast } from '@/core/ui/toast'
import type { WorkspaceRole } from '@/core/workspace-types'
import DescriptionCombobox from '@/timer/bar/DescriptionCombobox.vue'
import TimerControls from '@/timer/bar/TimerControls.vue'
import { entryAt } from '@/core/testing/entries'
import { joinWorkspaces } from '@/core/testing/workspaces'
import { useShortcutActions } from '@/settings/shortcuts/shortcut-actions'
import { TOOLTIP_STUB, type GatedPage, type Seen } from './testing/gated-controls'
import { LINK_PROMPT_PAGES } from './testing/link-prompt-controls'
import { MANAGED_ROUTES, MANAGING_PAGES } from './testing/managing-controls'
import { TRACKING_PAGES, VIEWER_TRACKING_REASON } from './testing/tracking-controls'

const PAGES: Record<string, GatedPage> = { ...TRACKING_PAGES, ...MANAGING_PAGES, ...LINK_PROMPT_PAGES }

/** `null`: the workspace list has not arrived yet (a reload, a slow service), so the role is not known. */
const ROLES: Array<WorkspaceRole | null> = ['owner', 'admin', 'member', 'viewer', null]
const CELLS = Object.keys(PAGES).flatMap((page) => ROLES.map((role) => [page, role] as const))

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn(), useToast: () => ({ add: vi.fn() }) }))

/** The user in team workspace "crew" with `role`; with none, its list is still on its way. */
function joinAs(role: WorkspaceRole | null, routes: Parameters<typeof fakeService>[0] = {}) {
  useState<User | null>('auth-user', () => null).value = { id: 'me', email: 'ada@example.test', name: 'Ada', isAdmin: false }
  const listed = role ? joinWorkspaces({ crew: role }) : null
  if (!listed) useActiveWorkspaceId().value = 'crew'
  return fakeService({
    ...MANAGED_ROUTES,
    'GET /api/workspaces': () => (listed ? { status: 200, body: listed } : new Promise<ScriptedAnswer>(() => {})),
    'GET /api/time-entries/current': { status: 200, body: null },
    'GET /api/time-entries': { status: 200, body: { entries: [], total: 0 } },
    ...routes,
  })
}

/** Per control: open, and whether it says why in the text a viewer reads. */
type Verdict = Record<string, { open: boolean; saysWhy: boolean }>

function verdict(page: GatedPage, seen: Record<string, Seen>): Verdict {
  return Object.fromEntries(Object.entries(page.controls).map(([name, rule]) => {
    const control = seen[name]!
    return [name, { open: control.open, saysWhy: rule.viewerReason !== undefined && control.title === rule.viewerReason }]
  }))
}

function expected(page: GatedPage, role: WorkspaceRole | null): Verdict {
  return Object.fromEntries(
    Object.entries(page.controls).map(([name, rule]) => [name, { open: role !== null && rule.opensFor.includes(role), saysWhy: role === 'viewer' && rule.viewerReason !== undefined }]),
  )
}

afterEach(() => {
  document.body.innerHTML = ''
})

describe('controls gated by role', () => {
  it.each(CELLS)('%s for a %s', async (page, role) => {
    const gated = PAGES[page]!
    joinAs(role, gated.routes)
    expect(verdict(gated, await gated.read())).toEqual(expected(gated, role))
  })

  // A key pressed while the workspace list loads waits for the role, then acts, or says why it cannot.
  const crewAs = (role: WorkspaceRole): ScriptedAnswer => ({ status: 200, body: [{ id: 'crew', name: 'crew', slug: 'crew', description: null, personal: false, role, memberCount: 1, currency: 'EUR' }] })
  // The start key on the home page runs the timer bar's start, which says nothing when it starts.
  const KEYS: Array<[string, () => Promise<void>, string, string | null]> = [
    ['the continue key', () => useShortcutActions().continueEntry(false), 'Failed to continue entry', 'Timer continued'],
    ['the start key on the home page', async () => {
      const bar = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
      try {
        await useShortcutActions().startStop(true)
      } finally {
        bar.unmount()
      }
    }, 'Failed to start timer', null],
  ]
  const WHO: Array<[string, WorkspaceRole | null, ScriptedAnswer | null, string | null]> = [
    ['a viewer', 'viewer', null, VIEWER_TRACKING_REASON],
    ['a user whose list is loading, then names a member', null, crewAs('member'), null],
    ['a user whose list is loading, then names a viewer', null, crewAs('viewer'), VIEWER_TRACKING_REASON],
    ['a user whose list fails to load', null, { status: 503 }, ROLE_UNKNOWN_REASON],
  ]
  const KEY_CASES = KEYS.flatMap(([key, press, failed, done]) => WHO.map(([who, role, list, reason]) => [key, who, press, failed, done, role, list, reason] as const))

  it.each(KEY_CASES)('%s of %s acts once the role is known, or says why not', async (_key, _name, press, failed, done, role, list, reason) => {
    vi.mocked(showToast).mockClear()
    const answer = deferred<ScriptedAnswer>()
    const service = joinAs(role, {
      'GET /api/time-entries': { status: 200, body: { entries: [entryAt(new Date(), 30)], total: 1 } },
      'POST /api/time-entries/start': (request) => ({ status: 201, body: { ...entryAt(new Date(), 0), ...(request.json as object), endTime: null } }),
      ...(list ? { 'GET /api/workspaces': () => answer.promise } : {}),
    })
    const pressed = press()
    await flushPromises()
    expect(service.calls().filter((c) => c.startsWith('POST'))).toEqual([])
    if (list) answer.resolve(list)
    await pressed
    await flushPromises()
    expect(service.calls().filter((c) => c.startsWith('POST'))).toEqual(reason === null ? ['POST /api/time-entries/start'] : [])
    const told = vi.mocked(showToast).mock.calls.map(([toast]) => toast).filter((toast) => toast.title === failed || toast.title === done)
    expect(told).toEqual(reason === null ? (done ? [{ title: done, color: 'primary' }] : []) : [{ title: failed, description: reason, color: 'error' }])
  })

  it('a viewer pressing Enter in the description starts nothing and is told why', async () => {
    const service = joinAs('viewer')
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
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
    const wrapper = mount(TimerControls, { attachTo: document.body, global: { stubs: TOOLTIP_STUB } })
    await flushPromises()
    const toggle = wrapper.get('[data-testid="timer-toggle"]')
    expect(toggle.attributes('disabled')).toBeUndefined()
    await toggle.trigger('click')
    await flushPromises()
    expect(service.calls().filter((c) => !c.startsWith('GET'))).toEqual([`POST /api/time-entries/stop?id=${running.id}`])
    expect(showToast).toHaveBeenCalledWith({ title: 'Timer stopped' })
  })
})

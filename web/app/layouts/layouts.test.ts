import { describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '../../core/active-workspace'
import WorkspaceSwitcher from '../../core/controls/WorkspaceSwitcher.vue'
import { useState } from '../../core/state'
import { showToast } from '../../core/ui/toast'
import { fakeService } from '../../core/testing/fake-service'
import { installFakeShell } from '../../core/testing/fake-shell'
import { joinWorkspaces } from '../../core/testing/workspaces'
import type { Workspace } from '../../core/workspace-types'
import AppSidebar from './AppSidebar.vue'
import RunningPill from './RunningPill.vue'
import { mainNavigation } from './navigation-items'
import { userMenuGroups } from './user-menu-groups'

vi.mock('../../core/ui/toast', () => ({ showToast: vi.fn() }))

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })

describe('sidebar navigation', () => {
  it.each([
    [true, ['Timer', 'Dashboard', 'Reports', 'Calendar', 'Projects', 'Clients', 'Tags']],
    [false, ['Timer', 'Dashboard', 'Team', 'Reports', 'Calendar', 'Projects', 'Clients', 'Tags']],
  ])('in a personal workspace (%s) lists %j', (personal, labels) => {
    expect(mainNavigation(personal).map((item) => item.label)).toEqual(labels)
  })

  it.each([
    [{}, false, false, false],
    [{ 'bug-report': true }, false, false, false],
    [{}, true, false, false],
    [{ 'bug-report': true }, true, false, true],
    [{ 'bug-report': true }, false, true, true],
    [{}, false, true, false],
  ])('with flags %o, analytics accepted %s and in the shell %s shows "Report Bug": %s', async (flags, accepted, inShell, shown) => {
    const shell = inShell ? installFakeShell() : null
    useState('feature-flags', () => ({})).value = flags
    useState('analytics-consent-accepted', () => false).value = accepted
    const wrapper = mount(AppSidebar, { global: { plugins: [router] } })
    shell?.uninstall()
    expect(wrapper.text().includes('Report Bug')).toBe(shown)
  })

  it('opens the notification settings and the shortcuts help through their state slots', async () => {
    const wrapper = mount(AppSidebar, { global: { plugins: [router] } })
    const button = (label: string) => wrapper.findAll('button').find((b) => b.text() === label)!
    await button('Notifications').trigger('click')
    await button('Shortcuts').trigger('click')
    expect(useState('notification-settings-modal', () => false).value).toBe(true)
    expect(useState('shortcuts-help', () => false).value).toBe(true)
  })
})

describe('user menu', () => {
  it.each([
    [{ name: 'Ada', isAdmin: true }, ['Ada', 'Settings', 'Admin', 'Logout']],
    [{ name: '', isAdmin: false }, ['Account', 'Settings', 'Logout']],
    [null, ['Account', 'Settings', 'Logout']],
  ])('for %o offers %j', (user, labels) => {
    expect(userMenuGroups(user, () => undefined).flat().map((item) => item.label)).toEqual(labels)
  })
})

describe('running pill', () => {
  it('shows the elapsed time of the running entry, and the start button once it stops', async () => {
    const started = Date.parse('2026-03-01T10:00:00Z')
    const now = started + 3725 * 1000
    const realNow = Date.now
    Date.now = () => now
    try {
      const current = useState<unknown>('timer-current', () => null)
      current.value = { id: 'e1', startTime: new Date(started).toISOString(), endTime: null, timeEntryTags: [] }
      const wrapper = mount(RunningPill, { global: { plugins: [router] } })
      await flushPromises()
      expect(wrapper.get('[data-testid="running-time"]').text()).toBe('01:02:05')
      current.value = null
      await flushPromises()
      expect(wrapper.find('[data-testid="running-time"]').exists()).toBe(false)
      expect(wrapper.get('button').text()).toContain('00:00:00')
      wrapper.unmount()
    } finally {
      Date.now = realNow
    }
  })

  it('says why its start was refused when no timer bar is there to say it', async () => {
    joinWorkspaces({ w: 'owner' })
    useState<unknown>('timer-current', () => null).value = null
    fakeService({ 'POST /api/time-entries/start': { status: 503, body: { statusMessage: 'The service is being updated' } } })
    const wrapper = mount(RunningPill, { global: { plugins: [router] } })
    await wrapper.get('button').trigger('click')
    await flushPromises()
    expect(showToast).toHaveBeenCalledWith({ title: 'Failed to start timer', description: 'The service is being updated', color: 'error' })
    wrapper.unmount()
  })
})

describe('workspace switcher', () => {
  it('loads the workspace list when it appears with none', async () => {
    const service = fakeService({ 'GET /api/workspaces': { status: 200, body: [{ id: 'w', name: 'mine', personal: true } as Workspace] } })
    const wrapper = mount(WorkspaceSwitcher, { global: { plugins: [router] } })
    await flushPromises()
    expect(service.calls()).toEqual(['GET /api/workspaces'])
    expect(useActiveWorkspaceId().value).toBe('w')
    expect(wrapper.text()).toContain('mine')
  })
})

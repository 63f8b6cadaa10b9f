import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { fakeService } from '@/core/testing/fake-service'
import type { Workspace } from '@/core/workspace-types'
import { useWorkspaces } from '@/core/workspaces'
import TeamPage from './TeamPage.vue'
import type { TeamDashboard } from './types'

const workspace = (id: string, personal: boolean): Workspace => ({
  id,
  name: id,
  slug: id,
  description: null,
  personal,
  role: 'member',
  memberCount: 2,
  currency: 'CZK',
})
const figures: TeamDashboard = {
  hoursToday: 5400,
  hoursWeek: '7200',
  hoursMonth: 0,
  memberBreakdown: [
    { userId: 'a', name: 'Ann', hoursToday: 0, hoursWeek: 0, hoursMonth: 0, activeTimer: false },
    { userId: 'b', name: 'Ben', hoursToday: 5400, hoursWeek: 7200, hoursMonth: 7200, activeTimer: true },
  ],
  activeTimers: [{ userId: 'b', userName: 'Ben', description: 'Pairing', startTime: '2030-01-16T11:00:00Z' }],
  dailyTrends: [],
  projectBreakdown: [
    { projectId: 'p', projectName: 'Site', projectColor: '#112233', memberCount: 1, total: 3600 },
    { projectName: '', projectColor: '', memberCount: 3, total: 3600 },
  ],
}

async function open(list: Workspace[], active: string, dashboard: TeamDashboard = figures) {
  const service = fakeService({
    'GET /api/workspaces': { status: 200, body: list },
    'GET /api/workspaces/crew/dashboard': { status: 200, body: dashboard },
  })
  useActiveWorkspaceId().value = active
  const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: { render: () => null } }] })
  await router.push('/workspace/team')
  const wrapper = mount(TeamPage, { global: { plugins: [router] } })
  await flushPromises()
  return { wrapper, router, service }
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] })
  vi.setSystemTime(new Date('2030-01-16T12:00:00Z'))
})
afterEach(() => vi.useRealTimers())

describe('team overview', () => {
  it.each([
    ['a personal workspace', [workspace('me', true), workspace('crew', false)], 'me', '/dashboard'],
    ['a workspace gone, with only a team one left', [workspace('crew', false)], 'gone', '/workspace/team'],
    ['a team workspace', [workspace('me', true), workspace('crew', false)], 'crew', '/workspace/team'],
  ])('opened in %s stays at or leaves for %s', async (_, list, active, landed) => {
    const { router } = await open(list, active)
    expect(router.currentRoute.value.path).toBe(landed)
  })

  it("after a switch shows no figures of the previous team, then the new team's refusal", async () => {
    const { wrapper, service } = await open([workspace('crew', false), workspace('other', false)], 'crew')
    expect(service.calls()).toContain('GET /api/workspaces/crew/dashboard')
    expect(wrapper.text()).toContain('1.5h')
    useActiveWorkspaceId().value = 'other'
    await flushPromises()
    expect(wrapper.text()).not.toContain('1.5h')
    expect(wrapper.get('[data-testid="team-error"]').text()).toBe('no route')
  })

  it('leaves for home when the personal workspace becomes active', async () => {
    const { router } = await open([workspace('me', true), workspace('crew', false)], 'crew')
    useActiveWorkspaceId().value = 'me'
    await flushPromises()
    expect(router.currentRoute.value.path).toBe('/')
  })

  it('lays out the figures and ticks the running timer every second', async () => {
    const { wrapper } = await open([workspace('crew', false)], 'crew')
    const text = wrapper.text().replace(/\s+/g, ' ')
    expect(text).toContain('1 active')
    expect(text).toContain('1.5h')
    expect(text).toContain('2.0h')
    expect(text).toContain('2 members')
    const cells = (selector: string) => wrapper.findAll(selector).map((r) => r.findAll(':scope > span').map((c) => c.text()))
    expect(cells('[data-testid="member-hours-row"]')).toEqual([
      ['BBentracking', '1h 30m', '2h 0m', '2h 0m'],
      ['AAnn', '—', '—', '—'],
    ])
    const projects = wrapper.findAll('[data-testid="project-row"] > div:first-child').map((r) => r.findAll(':scope > span').map((c) => c.text()))
    expect(projects).toEqual([
      ['1', '', 'Site', '1h 0m'],
      ['2', '', 'No project', '3 members', '1h 0m'],
    ])
    expect(wrapper.findAll('[data-testid="trend-bar"]')).toHaveLength(7)
    expect(wrapper.get('[data-testid="elapsed"]').text()).toBe('01:00:00')
    vi.advanceTimersByTime(2000)
    await flushPromises()
    expect(wrapper.get('[data-testid="elapsed"]').text()).toBe('01:00:02')
    wrapper.unmount()
  })

  // Ten hours, five seconds and nothing in each kind of bar.
  const member = (userId: string, hoursWeek: number) => ({ userId, name: userId, hoursToday: 0, hoursWeek, hoursMonth: 0, activeTimer: false })
  const project = (projectId: string, total: number) => ({ projectId, projectName: projectId, projectColor: '#112233', memberCount: 1, total })
  const smallAndLarge: TeamDashboard = {
    ...figures,
    memberBreakdown: [member('none', 0), member('few', 5), member('most', 36_000)],
    projectBreakdown: [project('most', 36_000), project('few', 5), project('none', 0)],
    dailyTrends: [
      { date: '2030-01-15', total: 5 },
      { date: '2030-01-16', total: 36_000 },
    ],
  }
  const sizes = (wrapper: ReturnType<typeof mount>, selector: string, property: 'width' | 'height') =>
    wrapper.findAll(selector).map((bar) => Number.parseFloat((bar.element as HTMLElement).style[property]))

  it.each([
    ['member hours', '[data-testid="member-hours-row"] .week-bar', 'width', [100, 4, 0]],
    ['projects this month', '[data-testid="project-row"] .progress-fill', 'width', [100, 4, 0]],
    ['last 7 days', '[data-testid="trend-bar"] .trend-fill', 'height', [0, 0, 0, 0, 0, 4, 100]],
  ] as const)('the %s bars show a few seconds at the floor and nothing as empty', async (_, selector, property, expected) => {
    const { wrapper } = await open([workspace('crew', false)], 'crew', smallAndLarge)
    expect(sizes(wrapper, selector, property)).toEqual(expected)
    wrapper.unmount()
  })
})

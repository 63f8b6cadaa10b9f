import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import type { BugReport } from '@/core/bug-report-types'
import type { FeatureFlag } from '@/core/feature-flag-types'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { deferred, fakeService } from '@/core/testing/fake-service'
import { showToast } from '@/core/ui/toast'
import BugReportsPage from './BugReportsPage.vue'
import ConfigureFlagModal from './ConfigureFlagModal.vue'
import FeatureFlagsPage from './FeatureFlagsPage.vue'
import { sessionPlayerLink, webLink } from './bug-report-links'
import { flagConfigSchema } from './feature-flag-types'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
const flag = (over: Partial<FeatureFlag>): FeatureFlag => ({
  id: 'f1', key: 'bug-report', description: 'Bug dialog', enabled: true, rolloutPercentage: 100, overrideCount: 0, ...over,
})
const button = (label: string) => [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!

afterEach(() => document.body.replaceChildren())

describe('flag list', () => {
  it.each([
    [flag({ enabled: false, rolloutPercentage: 30 }), ['Off']],
    [flag({ rolloutPercentage: 30 }), ['On', '30%']],
    [flag({ overrideCount: 1 }), ['On', '100%', '1 override']],
    [flag({ enabled: false, overrideCount: 3 }), ['Off', '3 overrides']],
  ])('%j shows the badges %j', async (shown, badges) => {
    fakeService({ 'GET /api/admin/feature-flags': { status: 200, body: [shown] } })
    const wrapper = mount(FeatureFlagsPage, { global: { plugins: [router] } })
    await flushPromises()
    expect(wrapper.findAll('li span').map((s) => s.text()).filter(Boolean)).toEqual(badges)
  })

  it.each([
    [{ status: 200, body: [] }],
    [{ status: 500, body: {} }],
  ])('with no flags (%j) says the service defines them', async (answer) => {
    fakeService({ 'GET /api/admin/feature-flags': answer })
    const wrapper = mount(FeatureFlagsPage, { global: { plugins: [router] } })
    await flushPromises()
    expect(wrapper.text()).toContain('No feature flags defined. Flags are defined by the service.')
  })

  it('shows a flag description with markup as text', async () => {
    fakeService({ 'GET /api/admin/feature-flags': { status: 200, body: [flag({ description: '<img src=x onerror=alert(1)>' })] } })
    const wrapper = mount(FeatureFlagsPage, { global: { plugins: [router] } })
    await flushPromises()
    expect([wrapper.find('img').exists(), wrapper.text()]).toEqual([false, expect.stringContaining('<img src=x')])
  })
})

describe('configure dialog', () => {
  it.each([
    [{ enabled: true, rolloutPercentage: 0 }, true],
    [{ enabled: false, rolloutPercentage: 100 }, true],
    [{ enabled: true, rolloutPercentage: 101 }, false],
    [{ enabled: true, rolloutPercentage: -1 }, false],
    [{ enabled: true, rolloutPercentage: 12.5 }, false],
    [{ enabled: true, rolloutPercentage: Number.NaN }, false],
  ])('rollout form %j is valid: %s', (values, valid) => {
    expect(flagConfigSchema.safeParse(values).success).toBe(valid)
  })

  const mountDialog = (routes: Parameters<typeof fakeService>[0], rolloutPercentage = 40) => {
    const service = fakeService({ 'GET /api/admin/feature-flags/f1/overrides': { status: 200, body: [] }, ...routes })
    mount(ConfigureFlagModal, { props: { flag: flag({ rolloutPercentage }), open: true }, attachTo: document.body })
    return { service }
  }

  it('refuses a rollout of 150 in the form before any request', async () => {
    const { service } = mountDialog({ 'PUT /api/admin/feature-flags/f1': { status: 200, body: {} } }, 150)
    await flushPromises()
    button('Save').click()
    await flushPromises()
    expect(service.requests.filter((r) => r.method === 'PUT')).toEqual([])
    expect(document.body.textContent).toContain('Rollout must be a whole number from 0 to 100')
  })

  it('shows the overrides of the flag now configured when the previous flag answers late', async () => {
    const slow = deferred<ScriptedAnswer>()
    fakeService({
      'GET /api/admin/feature-flags/f1/overrides': () => slow.promise,
      'GET /api/admin/feature-flags/f2/overrides': { status: 200, body: [{ id: 'o2', userId: 'user-of-f2', enabled: true }] },
    })
    const wrapper = mount(ConfigureFlagModal, { props: { flag: flag({}), open: true }, attachTo: document.body })
    await flushPromises()
    await wrapper.setProps({ flag: flag({ id: 'f2', key: 'other' }) })
    await flushPromises()
    slow.resolve({ status: 200, body: [{ id: 'o1', userId: 'user-of-f1', enabled: false }] })
    await flushPromises()
    expect(document.body.textContent).toContain('user-of-f2')
    expect(document.body.textContent).not.toContain('user-of-f1')
  })

  it('adds a workspace override with workspaceId only, then reloads the overrides', async () => {
    let overrides: unknown[] = []
    const { service } = mountDialog({
      'GET /api/admin/feature-flags/f1/overrides': () => ({ status: 200, body: overrides }),
      'POST /api/admin/feature-flags/f1/overrides': ({ json }) => {
        overrides = [{ id: 'o1', ...(json as object) }]
        return { status: 201, body: {} }
      },
    })
    await flushPromises()
    expect(document.body.textContent).toContain('No overrides configured.')
    button('Add').click()
    await flushPromises()
    document.querySelector<HTMLInputElement>('input[value="workspace"]')!.click()
    await flushPromises()
    const id = document.querySelector<HTMLInputElement>('input[placeholder="UUID"]')!
    id.value = 'ws-9'
    id.dispatchEvent(new Event('input'))
    document.querySelector<HTMLFormElement>('form[aria-label="Add override"]')!.requestSubmit()
    await flushPromises()
    expect(JSON.parse(service.requests.find((r) => r.method === 'POST')!.body!)).toEqual({ workspaceId: 'ws-9', enabled: true })
    expect(showToast).toHaveBeenLastCalledWith({ title: 'Override added', color: 'success' })
    expect(document.body.textContent).toContain('Workspace:ws-9')
  })
})

describe('bug report list', () => {
  const report = (over: Partial<BugReport>): BugReport => ({
    id: 'b1', userName: 'Ada', userEmail: 'ada@example.test', description: 'Broken', createdAt: '2026-01-02T03:04:05Z',
    pageUrl: 'https://app.test/reports', claritySessionUrl: null, ...over,
  })

  it.each([
    ['https://app.test/x', 'https://app.test/x'],
    ['http://app.test/x', 'http://app.test/x'],
    ['javascript:alert(1)', null],
    ['data:text/html,hi', null],
    ['/relative', null],
    ['', null],
    [null, null],
  ])('%s links to %s', (address, expected) => {
    expect(webLink(address)).toBe(expected)
  })

  it.each([
    ['https://player.test/player/p1/v/s', 'https://player.test', 'https://player.test/player/p1/v/s'],
    ['https://player.test/player/p1/v/s', 'https://player.test/player', 'https://player.test/player/p1/v/s'],
    ['https://evil.test/player/p1/v/s', 'https://player.test', null],
    ['https://player.test.evil.test/player', 'https://player.test', null],
    ['https://player.test@evil.test/player', 'https://player.test', null],
    ['http://player.test/player/p1', 'https://player.test', null],
    ['https://player.test/playerx/p1', 'https://player.test/player', null],
    ['https://user@player.test/player/p1', 'https://player.test', null],
    ['https://player.test/player/p1', '', null],
    ['javascript:alert(1)', 'https://player.test', null],
  ])('the session address %s under the player base "%s" links to %s', (address, base, expected) => {
    expect(sessionPlayerLink(address, base)).toBe(expected)
  })

  it('shows written text as text and links only web addresses', async () => {
    fakeService({
      'GET /api/admin/bug-reports': {
        status: 200,
        body: [
          report({ description: '<b>bold</b>\nline two', claritySessionUrl: 'https://player.test/p/1' }),
          report({ id: 'b2', pageUrl: 'javascript:alert(1)', claritySessionUrl: 'javascript:alert(2)' }),
          report({ id: 'b3', pageUrl: 'not a link', claritySessionUrl: 'https://phish.test/login' }),
        ],
      },
    })
    const wrapper = mount(BugReportsPage, { global: { stubs: { UTooltip: { template: '<span><slot /></span>' } } } })
    await flushPromises()
    expect(wrapper.find('b').exists()).toBe(false)
    expect(wrapper.find('[data-report-description]').text()).toBe('<b>bold</b>\nline two')
    expect(wrapper.findAll('a').map((a) => [a.text(), a.attributes('href')])).toEqual([
      ['https://app.test/reports', 'https://app.test/reports'],
      ['Session Recording', 'https://player.test/p/1'],
    ])
    expect(wrapper.findAll('[data-testid="unlinked-session"]').map((span) => span.text())).toEqual(['javascript:alert(2)', 'https://phish.test/login'])
  })
})

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createApp } from 'vue'
import { installFakeShell, type FakeShell } from '@/core/testing/fake-shell'
import { dismissToast, showToast, type ToastOptions } from '@/core/ui/toast'
import AboutPage from '../AboutPage.vue'
import { cmakeProjectVersion } from '../../build/build-identity'
import { buildCommit } from './commit-link'
import { CHECK_INTERVAL_MS, updaterPlugin, useUpdater } from './updater'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn(), dismissToast: vi.fn() }))

type Feed = { version: string } | null | Error
let feed: Feed = null
const failInstall = { value: false }

function shell(extra: Partial<Parameters<typeof installFakeShell>[0]> = {}): FakeShell {
  return installFakeShell({
    capabilities: ['updates'],
    commands: {
      'plugin:updater|check': () => {
        if (feed instanceof Error) throw feed
        return feed
      },
      'plugin:updater|download_and_install': () => {
        if (failInstall.value) throw new Error('bad signature')
        return null
      },
      'plugin:process|restart': () => null,
      'plugin:app|version': () => '9.9.9',
    },
    ...extra,
  })
}

const toastTitles = () => vi.mocked(showToast).mock.calls.map(([options]) => options.title)
const toastOptions = (title: string) => vi.mocked(showToast).mock.calls.map(([options]) => options).filter((o) => o.title === title)
const dismissed = () => vi.mocked(dismissToast).mock.calls.map(([id]) => id)
const commandsRun = (fake: FakeShell) => fake.invocations.map((i) => i.command)

beforeEach(() => {
  vi.mocked(showToast).mockClear()
  vi.mocked(dismissToast).mockClear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
  feed = null
  failInstall.value = false
})
afterEach(() => vi.useRealTimers())

describe('update checks', () => {
  it.each<[string, Array<[Feed, boolean]>, string[]]>([
    ['announces once while silent checks find the same version', [[{ version: '1.1.0' }, true], [{ version: '1.1.0' }, true]], ['Update available: v1.1.0']],
    ['announces again on a check by hand', [[{ version: '1.1.0' }, true], [{ version: '1.1.0' }, false]], ['Update available: v1.1.0', 'Update available: v1.1.0']],
    ['announces again after the update was withdrawn', [[{ version: '1.1.0' }, true], [null, true], [{ version: '1.1.0' }, true]], ['Update available: v1.1.0', 'Update available: v1.1.0']],
    ['says so when there is nothing new, by hand only', [[null, true], [null, false]], ['You are on the latest version']],
    ['reports a failed check by hand only', [[new Error('offline'), true], [new Error('offline'), false]], ['Update check failed']],
  ])('%s', async (_, checks, expected) => {
    shell()
    const { checkForUpdate, checking } = useUpdater()
    for (const [answer, silent] of checks) {
      feed = answer
      await checkForUpdate({ silent })
    }
    expect(toastTitles()).toEqual(expected)
    expect(checking.value).toBe(false)
  })

  it('outside the shell never checks', async () => {
    await useUpdater().checkForUpdate()
    expect(toastTitles()).toEqual([])
  })

  it.each([
    [false, ['plugin:updater|check', 'plugin:updater|download_and_install', 'plugin:process|restart'], ['Downloading v1.1.0\u2026']],
    [true, ['plugin:updater|check', 'plugin:updater|download_and_install'], ['Downloading v1.1.0\u2026', 'Update failed']],
  ])('"Update now" with a failing install %s runs %j', async (fails, commands, toasts) => {
    const fake = shell()
    feed = { version: '1.1.0' }
    failInstall.value = fails
    await useUpdater().checkForUpdate()
    const announced = vi.mocked(showToast).mock.calls[0]![0] as ToastOptions
    expect([announced.sticky, announced.action?.label]).toEqual([true, 'Update now'])
    vi.mocked(showToast).mockClear()
    announced.action!.onClick()
    await flushPromises()
    expect(commandsRun(fake)).toEqual(commands)
    expect(toastTitles()).toEqual(toasts)
  })
})

describe('the offer on screen', () => {
  it('"Update now" installs the version its toast names, and a newer offer replaces the older toast', async () => {
    const fake = shell()
    const { checkForUpdate } = useUpdater()
    feed = { version: '9.9.8' }
    await checkForUpdate({ silent: true })
    feed = { version: '9.9.9' }
    await checkForUpdate({ silent: true })
    expect(dismissed()).toEqual(['update-available-9.9.8'])

    toastOptions('Update available: v9.9.8')[0]!.action!.onClick()
    await flushPromises()
    const installs = fake.invocations.filter((i) => i.command === 'plugin:updater|download_and_install')
    expect(installs.map((i) => i.args)).toEqual([{ version: '9.9.8' }])
  })

  it.each<[string, Feed]>([
    ['fails', new Error('feed gone')],
    ['finds nothing newer', null],
  ])('a check that %s takes the announced toast away, and the offer is announced again when it returns', async (_, answer) => {
    shell()
    const { checkForUpdate } = useUpdater()
    feed = { version: '1.1.0' }
    await checkForUpdate({ silent: true })
    feed = answer
    await checkForUpdate({ silent: true })
    expect(dismissed()).toEqual(['update-available-1.1.0'])
    feed = { version: '1.1.0' }
    await checkForUpdate({ silent: true })
    expect(toastOptions('Update available: v1.1.0')).toHaveLength(2)
  })

  it('announces each version under one toast id, so a check by hand replaces rather than stacks it', async () => {
    shell()
    const { checkForUpdate } = useUpdater()
    feed = { version: '1.1.0' }
    await checkForUpdate()
    await checkForUpdate()
    expect(toastOptions('Update available: v1.1.0').map((o) => o.id)).toEqual(['update-available-1.1.0', 'update-available-1.1.0'])
    expect(dismissed()).toEqual([])
  })

  it('an older check answering after a newer one changes nothing', async () => {
    const answers: Array<(answer: Feed) => void> = []
    shell({ commands: { 'plugin:updater|check': () => new Promise((ok) => answers.push(ok)) } })
    const { checkForUpdate } = useUpdater()
    const older = checkForUpdate({ silent: true })
    const newer = checkForUpdate({ silent: true })
    answers[1]!({ version: '9.9.9' })
    await newer
    answers[0]!({ version: '9.9.8' })
    await older
    expect(toastTitles()).toEqual(['Update available: v9.9.9'])
  })
})

describe('installing', () => {
  it('runs one install at a time, and again after one failed', async () => {
    let finish: (fails: boolean) => void = () => {}
    const fake = shell({
      commands: {
        'plugin:updater|check': () => ({ version: '1.1.0' }),
        'plugin:updater|download_and_install': () =>
          new Promise((ok, fail) => (finish = (fails) => (fails ? fail(new Error('bad signature')) : ok(null)))),
        'plugin:process|restart': () => null,
      },
    })
    await useUpdater().checkForUpdate()
    const updateNow = (vi.mocked(showToast).mock.calls[0]![0] as ToastOptions).action!.onClick
    const installs = () => commandsRun(fake).filter((c) => c === 'plugin:updater|download_and_install').length

    updateNow()
    updateNow()
    await flushPromises()
    expect(installs()).toBe(1)
    finish(true)
    await flushPromises()
    updateNow()
    await flushPromises()
    expect(installs()).toBe(2)
    finish(false)
    await flushPromises()
    expect(commandsRun(fake).filter((c) => c === 'plugin:process|restart')).toHaveLength(1)
  })
})

describe('automatic checks', () => {
  const setVisibility = (state: 'visible' | 'hidden') => {
    Object.defineProperty(document, 'visibilityState', { value: state, configurable: true })
    document.dispatchEvent(new Event('visibilitychange'))
  }
  const checks = (fake: FakeShell) => commandsRun(fake).filter((c) => c === 'plugin:updater|check').length

  const startApp = () => createApp({ render: () => null }).use(updaterPlugin).mount(document.createElement('div'))

  it('checks at start, every six hours, and on coming back after six hours only', async () => {
    vi.useFakeTimers()
    const fake = shell()
    startApp()
    expect(checks(fake)).toBe(1)
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS)
    expect(checks(fake)).toBe(2)
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS / 6)
    setVisibility('visible')
    expect(checks(fake)).toBe(2)
    // Hidden for longer than six hours: the interval has fired meanwhile, so count from the last check.
    vi.setSystemTime(Date.now() + CHECK_INTERVAL_MS)
    setVisibility('visible')
    expect(checks(fake)).toBe(3)
  })

  it('the widget window never checks on its own', () => {
    window.history.replaceState(null, '', '/widget')
    const fake = shell({ label: 'widget' })
    startApp()
    window.history.replaceState(null, '', '/')
    expect(checks(fake)).toBe(0)
  })

  it('the first check waits until the app is mounted, when its toasts can be seen', () => {
    const fake = shell()
    const app = createApp({ render: () => null }).use(updaterPlugin)
    expect(checks(fake)).toBe(0)
    app.mount(document.createElement('div'))
    expect(checks(fake)).toBe(1)
  })

  it('a build without an update feed never checks', async () => {
    vi.useFakeTimers()
    const fake = shell({ capabilities: [] })
    startApp()
    await useUpdater().checkForUpdate()
    await vi.advanceTimersByTimeAsync(CHECK_INTERVAL_MS)
    expect(checks(fake)).toBe(0)
  })
})

describe('About tab', () => {
  it('in a browser shows the build version, the deployed line and no Updates card', () => {
    const wrapper = mount(AboutPage)
    expect(wrapper.get('[data-testid="app-version"]').text()).toBe('v0.2.7')
    expect(wrapper.text()).toContain('The currently deployed version.')
    expect(wrapper.find('[aria-label="Updates"]').exists()).toBe(false)
    expect(wrapper.get('a').attributes('href')).toBe('https://source.test/larkwheel/commit/abc1234')
  })

  it('in the shell shows the shell version and checks by hand', async () => {
    const fake = shell()
    const wrapper = mount(AboutPage)
    await flushPromises()
    expect(wrapper.get('[data-testid="app-version"]').text()).toBe('v9.9.9')
    await wrapper.get('[aria-label="Updates"] button').trigger('click')
    await flushPromises()
    expect(commandsRun(fake)).toContain('plugin:updater|check')
    expect(toastTitles()).toEqual(['You are on the latest version'])
  })

  it('in a shell built without an update feed says so and offers no check', async () => {
    shell({ capabilities: [] })
    const wrapper = mount(AboutPage)
    await flushPromises()
    expect(wrapper.get('[aria-label="Updates"]').text()).toContain('Updates are not configured for this build.')
    expect(wrapper.find('[aria-label="Updates"] button').exists()).toBe(false)
  })

  it.each([
    ['a browser', null, 'The currently deployed version.'],
    ['a shell with an update feed', ['updates'], 'The installed desktop version. Use the check below to update.'],
    ['a shell built without an update feed', [], 'The installed desktop version.'],
  ])('in %s the version note says only what the build can do', async (_, capabilities, note) => {
    if (capabilities) shell({ capabilities })
    const wrapper = mount(AboutPage)
    await flushPromises()
    expect(wrapper.get('[data-testid="version-note"]').text()).toBe(note)
  })

  it.each([
    ['abc1234', 'https://src.test/r', { id: 'abc1234', href: 'https://src.test/r/commit/abc1234' }],
    ['abc1234', '', { id: 'abc1234', href: null }],
    ['unknown', 'https://src.test/r', null],
    ['', 'https://src.test/r', null],
    ['"><x', 'https://src.test/r', null],
  ])('commit %s at %s is shown as %o', (id, repository, shown) => {
    expect(buildCommit(id, repository)).toEqual(shown)
  })

  it.each([
    ['project(larkwheel VERSION 1.2.3 LANGUAGES CXX)', '1.2.3'],
    ['cmake_minimum_required(VERSION 3.25)\nproject(larkwheel VERSION 0.2.7 LANGUAGES CXX)', '0.2.7'],
  ])('the build version of %j is %s', (text, version) => {
    expect(cmakeProjectVersion(text)).toBe(version)
  })
})

// The floating widget in the real shell against the dev service: shown and hidden from the
// status-bar entry, drawing the main window's running timer, editing and stopping it, and keeping
// the user's choice across a restart.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdirSync } from 'node:fs'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'
import { api, register, type Account } from './service-account.ts'

const shots = process.env.LARKWHEEL_SHOTS ?? '/tmp/shots'

/** The X11 id of the shell's 140 × 30 widget window. */
function widgetXWindow(shell: ShellProcess): string {
  const ids = execFileSync('xdotool', ['search', '--all', '--pid', String(shell.child.pid), '--onlyvisible', '.*']).toString().trim().split('\n')
  const id = ids.find((candidate) => execFileSync('xdotool', ['getwindowgeometry', candidate]).toString().includes('Geometry: 140x30'))
  assert.ok(id, 'the widget window on the display')
  return id
}

function invoke<T>(page: Page, command: string, args: Record<string, unknown> = {}): Promise<T> {
  return page.evaluate((c, a) => window.__LARKWHEEL__!.invoke(c, a), command, args) as Promise<T>
}

const isVisible = (main: Page) => invoke<boolean>(main, 'plugin:window|is_visible', { label: 'widget' })
const storedChoice = (main: Page) =>
  main.evaluate(async () => {
    const rid = await window.__LARKWHEEL__!.invoke('plugin:store|load', { path: 'settings.json' })
    const [value] = (await window.__LARKWHEEL__!.invoke('plugin:store|get', { rid, key: 'widgetEnabled' })) as [unknown]
    return value
  })
const toggleFromTray = (main: Page) =>
  main.evaluate(() => window.__LARKWHEEL__!.emitTo('main', 'tray:toggle-widget', null))

type Entry = { id: string; description?: string | null; startTime: string } | null
const currentEntry = (service: RunningService, account: Account) => api<Entry>(service, account, '/api/time-entries/current')

describe('the floating widget in the shell', () => {
  const home = makeHome()
  let service: RunningService
  let account: Account
  let app: ShellProcess | undefined
  let env: NodeJS.ProcessEnv

  before(async () => {
    mkdirSync(shots, { recursive: true })
    service = await startService()
    // No Secret Service on this machine: the shell keeps the token in memory.
    env = { ...home.env, LARKWHEEL_API_BASE: service.origin }
    account = await register(service, 'Widget Tester')
    app = await launchShell({ env })
    // Nobody is signed in yet: the widget window's guard has sent it to the sign-in page.
    const widget = await app.page('widget')
    await waitFor('the widget window signed out', () => widget.evaluate(() => location.pathname === '/login'))
    const main = await app.page('main')
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    assert.equal(await isVisible(main), false)
    await signIn(main)
  })

  // Signed in as the page itself would be: the token through the shell's command, then a fresh load.
  async function signIn(main: Page): Promise<void> {
    await invoke(main, 'set_auth_token', { token: account.token })
    await main.reload()
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/' && !!document.querySelector('main')))
  }
  after(async () => {
    await app?.stop()
    await service?.stop()
    home.remove()
  })

  it('shows the running timer in a 140 × 30 panel at 20, 20, toggled from the status-bar entry', async () => {
    const main = await app!.page('main')
    await api(service, account, '/api/time-entries/start', { description: 'Planning', projectId: null, tagIds: [], billable: true })
    // Shown at start (no choice stored yet); the entry hides it, and shows it again.
    await waitFor('the widget shown at start', () => isVisible(main))
    await toggleFromTray(main)
    await waitFor('the widget hidden', async () => !(await isVisible(main)))
    await toggleFromTray(main)
    await waitFor('the widget shown', () => isVisible(main))

    assert.deepEqual(await invoke(main, 'plugin:window|outer_position', { label: 'widget' }), { x: 20, y: 20 })
    assert.deepEqual(await invoke(main, 'plugin:window|outer_size', { label: 'widget' }), { width: 140, height: 30 })
    // On every workspace, as a window manager reads it.
    const marks = execFileSync('xprop', ['-id', widgetXWindow(app!), '_NET_WM_DESKTOP', '_NET_WM_STATE']).toString()
    assert.match(marks, /_NET_WM_DESKTOP\(CARDINAL\) = 4294967295/)
    assert.match(marks, /_NET_WM_STATE\(ATOM\) = .*_NET_WM_STATE_STICKY/)

    // The widget window, signed out at start, is back on its own page without a restart.
    const widget = await app!.page('widget')
    await waitFor('the widget page', () => widget.evaluate(() => location.pathname === '/widget'))
    const time = await waitFor('the running pill', () =>
      widget.evaluate(() => {
        const pill = document.querySelector('.widget-pill.is-expanded')
        return pill?.querySelector('[data-testid="widget-time"]')?.textContent?.trim()
      }),
    )
    assert.match(time, /^00:00:\d\d$/)
    assert.equal(await widget.$eval('[data-testid="widget-toggle"]', (b) => b.getAttribute('aria-label')), 'Stop timer')
    await widget.screenshot({ path: `${shots}/widget-pill.png`, omitBackground: true })
  })

  it('opens the editor, which takes the keyboard; an edit reaches the entry through the main window', async () => {
    const main = await app!.page('main')
    const widget = await app!.page('widget')
    const pillTop = async () => {
      const window = await invoke<{ y: number }>(main, 'plugin:window|outer_position', { label: 'widget' })
      return window.y + (await widget.$eval('[data-testid="widget-pill"]', (pill) => pill.getBoundingClientRect().top))
    }
    const pillBefore = await pillTop()
    await widget.click('[data-testid="widget-chevron"]')
    await widget.waitForSelector('[data-testid="widget-editor"]')
    await waitFor('the grown window', async () => {
      const size = await invoke<{ width: number; height: number }>(main, 'plugin:window|outer_size', { label: 'widget' })
      return size.width === 220 && size.height === 290
    })
    // No room above 20, 20: the editor opens below the pill, which stays where it was on the screen.
    assert.deepEqual(await invoke(main, 'plugin:window|outer_position', { label: 'widget' }), { x: 0, y: 20 })
    const [pill, editor] = await Promise.all(
      ['widget-pill', 'widget-editor'].map((id) => widget.$eval(`[data-testid="${id}"]`, (e) => e.getBoundingClientRect().toJSON() as DOMRect)),
    )
    assert.ok(editor!.top >= pill!.bottom, `the editor (top ${editor!.top}) below the pill (bottom ${pill!.bottom})`)
    assert.equal(await pillTop(), pillBefore)
    await waitFor('the widget focused', () => widget.evaluate(() => document.hasFocus()))

    // Typed on the real keyboard: it reaches the widget only when its window holds the focus.
    await widget.click('[data-testid="widget-description"]', { count: 3 })
    execFileSync('xdotool', ['type', '--delay', '20', 'Planning the release'])
    await waitFor('the edit saved', async () => (await currentEntry(service, account))?.description === 'Planning the release')
    await widget.screenshot({ path: `${shots}/widget-editor.png`, omitBackground: true })

    await widget.click('button::-p-text(Done)')
    await waitFor('the collapsed window', async () => {
      const size = await invoke<{ width: number; height: number }>(main, 'plugin:window|outer_size', { label: 'widget' })
      return size.width === 140 && size.height === 30
    })
    assert.deepEqual(await invoke(main, 'plugin:window|outer_position', { label: 'widget' }), { x: 20, y: 20 })
  })

  it('leaves the in-app shortcuts to the main window: "g d" and "?" keep the panel on its page', async () => {
    const widget = await app!.page('widget')
    for (const key of ['g', 'd', '?']) await widget.keyboard.press(key)
    // Every key-down has been handled once the page has painted again.
    await widget.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))))
    assert.equal(await widget.evaluate(() => location.pathname), '/widget')
    assert.equal(await widget.$('[role="dialog"]'), null)
  })

  it('stops the timer from its button; the idle pill grows only while the pointer is over it', async () => {
    const widget = await app!.page('widget')
    const pillExpanded = () => widget.evaluate(() => document.querySelector('.widget-pill')!.classList.contains('is-expanded'))
    execFileSync('xdotool', ['mousemove', '800', '500'])
    await widget.click('[data-testid="widget-toggle"]')
    await waitFor('the timer stopped', async () => (await currentEntry(service, account)) === null)
    await waitFor('the thin idle bar', async () => !(await pillExpanded()))
    await widget.screenshot({ path: `${shots}/widget-idle.png`, omitBackground: true })

    execFileSync('xdotool', ['mousemove', '90', '35'])
    await waitFor('the pill under the pointer', pillExpanded)
    assert.equal(await widget.$eval('[data-testid="widget-toggle"]', (b) => b.getAttribute('aria-label')), 'Start timer')
    execFileSync('xdotool', ['mousemove', '800', '500'])
    await waitFor('the thin idle bar again', async () => !(await pillExpanded()))
  })

  it('keeps the choice across a restart of the app, and hides while nobody is signed in', async () => {
    const before = await app!.page('main')
    await toggleFromTray(before)
    await waitFor('the choice stored', async () => (await storedChoice(before)) === false)
    assert.equal(await isVisible(before), false)
    await app!.stop()

    // The token was kept in memory only: each start is signed out.
    app = await launchShell({ env })
    let main = await app.page('main')
    await signIn(main)
    // The manager reads the choice at mount; give it the time a shown widget would need to appear.
    await new Promise((r) => setTimeout(r, 2000))
    assert.equal(await isVisible(main), false)
    await toggleFromTray(main)
    await waitFor('the widget shown', () => isVisible(main))
    await waitFor('the choice stored', async () => (await storedChoice(main)) === true)

    await invoke(main, 'set_auth_token', { token: null })
    await main.reload()
    await waitFor('the widget hidden at sign-out', async () => !(await isVisible(main)))
    await signIn(main)
    await waitFor('the widget shown after sign-in', () => isVisible(main))
    await app.stop()

    app = await launchShell({ env })
    main = await app.page('main')
    await signIn(main)
    await waitFor('the widget shown once signed in', () => isVisible(main))
  })
})

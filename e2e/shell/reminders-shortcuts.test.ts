// System-wide shortcuts, reminders and the bug report in the real shell: a key combination pressed
// while the app is in the background starts the timer, once however long it is held; a reminder
// reaches the desktop's notification service once with both windows open, and again after a restart;
// "Report Bug" opens its dialog.
import assert from 'node:assert/strict'
import { execFileSync, spawn, type ChildProcess } from 'node:child_process'
import { readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, repoRoot, waitFor, type ShellProcess } from './harness.ts'
import { advancePageClock, installPageClock, pageIntervals } from './page-clock.ts'
import { startService, type RunningService } from '../support/service.ts'
import { api, register, type Account } from './service-account.ts'

const invoke = <T>(page: Page, command: string, args: Record<string, unknown> = {}) =>
  page.evaluate((c, a) => window.__LARKWHEEL__!.invoke(c, a), command, args) as Promise<T>

const current = (service: RunningService, account: Account) =>
  api<{ id: string } | null>(service, account, '/api/time-entries/current')
/** The shell's preferences store, as written on disk. */
const readPreferences = (home: string) => {
  try {
    return readFileSync(join(home, 'data/app.larkwheel.desktop/preferences.json'), 'utf8')
  } catch {
    return ''
  }
}
const entryCount = async (service: RunningService, account: Account) =>
  (await api<{ total: number }>(service, account, '/api/time-entries')).total

// A bus that starts no services on demand: no keyring prompt can hold the shell up under Xvfb.
const BUS_CONFIG = `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy>
</busconfig>`

/** A session bus of its own with the fake notification service on it; `shown` lists what it was sent. */
async function startNotificationBus(dir: string): Promise<{ address: string; shown: () => string[]; stop(): Promise<void> }> {
  const config = join(dir, 'bus.conf')
  writeFileSync(config, BUS_CONFIG)
  const bus = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] })
  const address = await new Promise<string>((ok, fail) => {
    bus.stdout!.once('data', (chunk: Buffer) => ok(chunk.toString().trim()))
    bus.once('exit', (code) => fail(new Error(`dbus-daemon exited with ${code}`)))
  })
  const fake = spawn(join(repoRoot, 'build/test/larkwheel_fake_notifications'), [], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address, QT_QPA_PLATFORM: 'offscreen' },
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  let output = ''
  fake.stdout!.on('data', (d) => (output += d))
  await waitFor('the fake notification service', async () => output.includes('ready\n'))
  const stop = async (child: ChildProcess) => {
    if (child.exitCode !== null) return
    const exited = new Promise((ok) => child.once('exit', ok))
    child.kill('SIGTERM')
    await exited
  }
  return {
    address,
    shown: () => output.split('\n').filter((line) => line.startsWith('notify\t')),
    async stop() {
      await stop(fake)
      await stop(bus)
    },
  }
}

describe('system-wide shortcuts and reminders in the shell', () => {
  const home = makeHome()
  let service: RunningService
  let account: Account
  let notifications: Awaited<ReturnType<typeof startNotificationBus>>
  let app: ShellProcess | undefined

  // The token lives in memory only here (no Secret Service): each start is signed in anew.
  async function startShell(): Promise<Page> {
    app = await launchShell({
      env: { ...home.env, LARKWHEEL_API_BASE: service.origin, DBUS_SESSION_BUS_ADDRESS: notifications.address, TZ: 'UTC' },
    })
    const main = await app.page('main')
    await invoke(main, 'set_auth_token', { token: account.token })
    await main.reload()
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/' && !!document.querySelector('main')))
    return main
  }

  before(async () => {
    service = await startService()
    account = await register(service, 'Reminder Tester')
    notifications = await startNotificationBus(home.dir)
    await startShell()
  })
  after(async () => {
    await app?.stop()
    await notifications?.stop()
    await service?.stop()
    home.remove()
  })

  it('starts the timer from a key combination pressed while another window has the focus', async () => {
    const main = await app!.page('main')
    await waitFor('the global shortcut registered', () =>
      invoke<boolean>(main, 'plugin:global-shortcut|is_registered', { shortcut: 'Shift+Alt+S' }),
    )
    await invoke(main, 'plugin:window|hide', { label: 'main' })
    assert.equal(await current(service, account), null)

    execFileSync('xdotool', ['key', '--clearmodifiers', 'shift+alt+s'])
    await waitFor('the timer started', async () => (await current(service, account)) !== null)
    await api(service, account, '/api/time-entries/stop', {})
  })

  it('makes one entry from a held key combination and a second press', async () => {
    const main = await app!.page('main')
    // The page acts on what it shows: let it learn of the stop made behind its back first.
    await main.waitForSelector('button[aria-label="Start timer"]')
    const before = await entryCount(service, account)
    // Held for two seconds: the display repeats the key many times meanwhile.
    execFileSync('xdotool', ['keydown', 'shift+alt+s', 'sleep', '2', 'keyup', 'shift+alt+s'])
    await waitFor('the timer started', async () => (await current(service, account)) !== null)
    execFileSync('xdotool', ['key', '--clearmodifiers', 'shift+alt+s'])
    await waitFor('the timer stopped', async () => (await current(service, account)) === null)
    assert.equal(await entryCount(service, account), before + 1)
  })

  it('opens the bug report from "Report Bug"', async () => {
    const main = await app!.page('main')
    await invoke(main, 'plugin:window|show', { label: 'main' })
    await main.locator('button::-p-text(Report Bug)').click()
    await main.waitForSelector('form[aria-label="Report a Bug"]')
    await main.keyboard.press('Escape')
    await main.waitForSelector('form[aria-label="Report a Bug"]', { hidden: true })
  })

  it('sends a reminder to the notification service exactly once with both windows open', async () => {
    const main = await app!.page('main')
    const widget = await app!.page('widget')
    for (const page of [main, widget]) assert.equal(await page.evaluate(() => Notification.requestPermission()), 'granted')

    // No timer runs and the stored idle threshold is one minute: each window's first once-a-minute
    // check finds it idle. Only the main window may remind. The preference is stored as the page
    // keeps it, in the shell's store that each window copies into its local storage as it starts;
    // the pages' clocks are moved a minute forward instead of waited for.
    const stored = JSON.stringify({ enabled: true, idleThreshold: 1, endOfWorkday: '' })
    const rid = await invoke<number>(main, 'plugin:store|load', { path: 'preferences.json', options: { autoSave: true } })
    await invoke(main, 'plugin:store|set', { rid, key: 'larkwheel-notification-settings', value: stored })
    await waitFor('the preference on disk', async () => readPreferences(home.dir).includes('idleThreshold'))
    for (const page of [main, widget]) await installPageClock(page)
    await Promise.all([main.reload(), widget.reload()])
    for (const page of [main, widget])
      await waitFor('the preference read', () => page.evaluate((s) => localStorage.getItem('larkwheel-notification-settings') === s, stored))
    await waitFor("the main window's check", async () => (await pageIntervals(main)).includes(60_000))
    await widget.waitForSelector('[data-testid="widget-pill"]')

    for (const page of [main, widget]) await advancePageClock(page, 60_000)
    // Both windows' checks have run: a notification the page sends now reaches the service after
    // any reminder they sent.
    await main.evaluate(() => new Notification('Marker', { body: 'after the checks', icon: '/favicon.ico' }))
    await waitFor('the marker', async () => notifications.shown().some((line) => line.includes('Marker')))
    assert.deepEqual(notifications.shown(), [
      "notify\tLarkwheel\ticon\tTimer idle\tYou haven't tracked time in 1 minutes.",
      'notify\tLarkwheel\ticon\tMarker\tafter the checks',
    ])
  })

  it('still reminds after the shell was killed just after a change, without asking for the permission again', async () => {
    let main = await app!.page('main')
    // The end of the workday is set on the page, with reminders on as the test before left them, and the
    // shell killed once it holds the change: the web view would still have it in memory only. The end is
    // far enough ahead that no restart reaches it on the wall clock: the page's clock is moved to just
    // after it, where a running timer's once-a-minute check falls within the two minutes after the end.
    const end = new Date(Math.ceil(Date.now() / 60_000) * 60_000 + 30 * 60_000)
    const endOfWorkday = end.toISOString().slice(11, 16) // the shell runs in UTC
    await main.goto(new URL('/settings/notifications', main.url()).href)
    await waitFor('the switch on', () => main.evaluate(() => document.querySelector('[role="switch"]')?.getAttribute('aria-checked') === 'true'))
    await main.$eval('input[aria-label="End of workday"]', (input, value) => {
      ;(input as HTMLInputElement).value = value
      input.dispatchEvent(new Event('change'))
    }, endOfWorkday)
    await waitFor('the change in the shell', async () => readPreferences(home.dir).includes(endOfWorkday))
    app!.child.kill('SIGKILL')
    await app!.exited
    const shownBefore = notifications.shown().length

    main = await startShell()
    await installPageClock(main)
    assert.equal(await main.evaluate(() => Notification.permission), 'granted')
    await main.goto(new URL('/settings/notifications', main.url()).href)
    await waitFor('the switch on', () => main.evaluate(() => document.querySelector('[role="switch"]')?.getAttribute('aria-checked') === 'true'))
    assert.equal(await main.$eval('input[aria-label="End of workday"]', (input) => (input as HTMLInputElement).value), endOfWorkday)
    await api(service, account, '/api/time-entries/start', { description: 'Late' })
    // A check that took the timer as stopped would use up the span: the page shows it running first.
    await main.goto(new URL('/', main.url()).href)
    await main.waitForSelector('button[aria-label="Stop timer"]')
    await waitFor("the main window's check", async () => (await pageIntervals(main)).includes(60_000))
    const pageNow = await main.evaluate(() => Date.now())
    await advancePageClock(main, end.getTime() + 30_000 - pageNow)
    await waitFor('the reminder', async () => notifications.shown().length > shownBefore)
    assert.deepEqual(notifications.shown().slice(shownBefore), [
      "notify\tLarkwheel\ticon\tEnd of workday\tYour workday is over. Don't forget to stop your timer!",
    ])
    await api(service, account, '/api/time-entries/stop', {})
  })
})

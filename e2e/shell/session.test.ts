// Signing in, tracking and signing out in the real shell: the token lives with the shell only,
// the sync service hears of it, the status-bar image follows this window's timer, and the chosen
// workspace outlives a restart.
import assert from 'node:assert/strict'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, startKeyring, waitFor, type KeyringSession, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'
import { shownText } from '../support/text.ts'

const email = `shell-session-${process.pid}@example.test`
const password = 'password-123'
const teamName = 'Night Shift'
/** The name the workspace switcher shows. */
const activeWorkspaceName = '[data-testid=workspace-switcher] .truncate'

function syncFile(home: string): Record<string, unknown> {
  try {
    return JSON.parse(readFileSync(join(home, 'data/app.larkwheel.desktop/sync.json'), 'utf8'))
  } catch {
    return {}
  }
}

async function click(page: Page, selector: string): Promise<void> {
  await page.waitForSelector(selector, { visible: true })
  await page.click(selector)
}

/** Everything the page keeps in its own storage, as one text. */
const pageStorage = (page: Page) =>
  page.evaluate(() => JSON.stringify({ local: { ...localStorage }, session: { ...sessionStorage }, cookies: document.cookie }))

const token = (page: Page) => page.evaluate(() => window.__LARKWHEEL__!.invoke('get_auth_token')) as Promise<string | null>

describe('a session in the shell', () => {
  const home = makeHome()
  let service: RunningService
  let shell: ShellProcess
  let keyring: KeyringSession
  // A real Secret Service, so that the sign-in outlives the restart below.
  const env = () => ({ ...home.env, ...keyring.env, LARKWHEEL_API_BASE: service.origin, LARKWHEEL_TEST_TRAY_LOG: '1' })

  before(async () => {
    keyring = await startKeyring(home.dir)
    service = await startService()
    await service.control('seed', { users: [{ email, password, name: 'Shell User' }], workspaces: [{ name: teamName, owner: email }] })
    shell = await launchShell({ env: env() })
  })
  after(async () => {
    await shell?.stop()
    await service?.stop()
    await keyring?.stop()
    home.remove()
  })

  it('signs in with the token kept by the shell and handed to its sync service', async () => {
    const main = await shell.page('main')
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    await main.type('input[type=email]', email)
    await main.type('input[autocomplete=current-password]', password)
    await click(main, 'button[type=submit]')
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/' && !!document.querySelector('[data-testid=timer-bar]')))

    const stored = await token(main)
    assert.ok(stored, 'the shell holds a token')
    assert.ok(!(await pageStorage(main)).includes(stored!), 'the page keeps no copy of the token')
    await waitFor('the sync configuration', async () => (syncFile(home.dir).config as { base_url?: string })?.base_url === service.origin)
  })

  it('turns the status-bar image red while this window runs a timer', async () => {
    const main = await shell.page('main')
    const mark = shell.output().length
    await main.type('[data-testid=timer-description]', 'Shell timer')
    await click(main, '[data-testid=timer-toggle]')
    await waitFor('the running image', async () => shell.output().slice(mark).includes('test-seam: tray image running'), 2000)
    const stopMark = shell.output().length
    await click(main, '[data-testid=timer-toggle]')
    await waitFor('the idle image', async () => shell.output().slice(stopMark).includes('test-seam: tray image idle'), 2000)
  })

  it('keeps the chosen workspace across a restart', async () => {
    let main = await shell.page('main')
    await click(main, '[data-testid=workspace-switcher]')
    await waitFor('the team in the menu', () =>
      main.evaluate((name) => [...document.querySelectorAll('[role=menuitem]')].some((item) => item.textContent?.includes(name)), teamName),
    )
    await main.evaluate((name) => {
      const item = [...document.querySelectorAll<HTMLElement>('[role=menuitem]')].find((i) => i.textContent?.includes(name))
      item!.click()
    }, teamName)
    await waitFor('the team active', async () => (await main.evaluate(shownText, activeWorkspaceName)) === teamName)

    assert.equal(await shell.stop(), 0, 'the shell quits by itself')
    shell = await launchShell({ env: env() })
    main = await shell.page('main')
    await waitFor('the team after the restart', () => main.evaluate(shownText, activeWorkspaceName).then((name) => name === teamName))
  })

  it('signs out by deleting the token and the sync configuration', async () => {
    const main = await shell.page('main')
    await click(main, '[data-testid=user-menu]')
    await waitFor('the logout item', () => main.evaluate(() => [...document.querySelectorAll('[role=menuitem]')].some((i) => i.textContent?.includes('Logout'))))
    await main.evaluate(() => [...document.querySelectorAll<HTMLElement>('[role=menuitem]')].find((i) => i.textContent?.includes('Logout'))!.click())
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    assert.equal(await token(main), null)
    await waitFor('no sync configuration', async () => !('config' in syncFile(home.dir)))
  })

  it('ends the session and puts the status-bar image back to idle when the service revokes it', async () => {
    const main = await shell.page('main')
    await main.type('input[type=email]', email)
    await main.type('input[autocomplete=current-password]', password)
    await click(main, 'button[type=submit]')
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/' && !!document.querySelector('[data-testid=timer-bar]')))
    const mark = shell.output().length
    await click(main, '[data-testid=timer-toggle]')
    await waitFor('the running image', async () => shell.output().slice(mark).includes('test-seam: tray image running'))

    const idleMark = shell.output().length
    await service.control('revoke', { token: await token(main) })
    // The user comes back to the window: its next request learns that the session is gone.
    await main.evaluate(() => window.dispatchEvent(new Event('focus')))
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    await waitFor('the idle image', async () => shell.output().slice(idleMark).includes('test-seam: tray image idle'))
    assert.equal(await token(main), null)
    await waitFor('no sync configuration', async () => !('config' in syncFile(home.dir)))
  })
})

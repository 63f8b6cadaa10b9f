import assert from 'node:assert/strict'
import { execFile } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Frame, Page } from 'puppeteer-core'
import { launchShell, makeHome, runShellToExit, waitFor, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'

/**
 * Runs `start` and waits until the main-frame navigation it asks for has ended, loaded or refused;
 * answers the addresses the main frame committed to meanwhile.
 */
async function navigationEnded(page: Page, start: () => Promise<unknown>): Promise<string[]> {
  const cdp = await page.createCDPSession()
  try {
    await cdp.send('Page.enable')
    const main = (await cdp.send('Page.getFrameTree')).frameTree.frame.id
    let requested = false
    const committed: string[] = []
    cdp.on('Page.frameNavigated', (event) => void (event.frame.id === main && committed.push(event.frame.url)))
    const ended = new Promise<void>((done, fail) => {
      const bound = setTimeout(() => fail(new Error('the navigation never ended')), 15_000)
      cdp.on('Page.frameRequestedNavigation', (event) => void (requested ||= event.frameId === main))
      cdp.on('Page.frameStoppedLoading', (event) => {
        if (!requested || event.frameId !== main) return
        clearTimeout(bound)
        done()
      })
    })
    await start()
    await ended
    return committed
  } finally {
    await cdp.detach()
  }
}

/**
 * A frame of `origin` in the main page, loaded. The page's content policy lets no such frame in; the bridge
 * must refuse one all the same, so the policy is lifted for a fresh page (the caller puts it back for the next).
 * The frame shows a file, not a page: the service's pages refuse to be framed elsewhere.
 */
async function foreignFrame(main: Page, origin: string): Promise<Frame> {
  await main.setBypassCSP(true)
  await main.reload()
  await main.evaluate((url) => {
    const frame = document.createElement('iframe')
    frame.src = `${url}/favicon.svg`
    document.body.append(frame)
  }, origin)
  const frame = await waitFor('the foreign frame', async () => main.frames().find((f) => f.url().startsWith(origin)))
  await waitFor('the foreign frame to load', () => frame.evaluate(() => document.readyState === 'complete'))
  return frame
}

describe('the shell starts and serves the embedded app', () => {
  const home = makeHome()
  let shell: ShellProcess
  let service: RunningService

  before(async () => {
    service = await startService()
    shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: service.origin } })
  })
  after(async () => {
    await shell?.stop()
    await service?.stop()
    home.remove()
  })

  it('answers the page through invoke in both windows', async () => {
    const main = await shell.page('main')
    const widget = await shell.page('widget')
    assert.equal(await main.evaluate(() => window.__LARKWHEEL__!.invoke('plugin:app|version')), '0.2.7')
    assert.equal(await main.evaluate(() => window.__LARKWHEEL__!.label), 'main')
    assert.equal(await widget.evaluate(() => window.__LARKWHEEL__!.label), 'widget')
    assert.equal(await main.evaluate(() => window.__LARKWHEEL__!.apiBase), service.origin)
  })

  it('on a desktop without a notification service, pages read notifications as denied before asking', async () => {
    // The harness gives the shell no session bus, so no notification service answers.
    const main = await shell.page('main')
    assert.equal(await main.evaluate(() => Notification.permission), 'denied')
    assert.equal(await main.evaluate(() => Notification.requestPermission()), 'denied')
  })

  it('refuses commands outside the permission table and unknown commands', async () => {
    const main = await shell.page('main')
    const refusal = await main.evaluate(() => window.__LARKWHEEL__!.invoke('plugin:webview|webview_close').catch((e) => String(e)))
    assert.equal(refusal, 'Command plugin:webview|webview_close not allowed by ACL')
    const unknown = await main.evaluate(() => window.__LARKWHEEL__!.invoke('no_such_command').catch((e) => String(e)))
    assert.equal(unknown, 'Command no_such_command not found')
  })

  it('gives a page of another origin no bridge', async () => {
    const main = await shell.page('main')
    const frame = await foreignFrame(main, service.origin)
    try {
      assert.equal(await frame.evaluate(() => typeof (window as { __LARKWHEEL__?: unknown }).__LARKWHEEL__), 'undefined')
      assert.equal(await frame.evaluate(() => typeof (window as { qt?: unknown }).qt), 'undefined')
    } finally {
      await main.setBypassCSP(false)
      await main.reload()
    }
  })

  it('keeps the main frame on its own origin', async () => {
    const main = await shell.page('main')
    const committed = await navigationEnded(main, () => main.evaluate((url) => { location.href = `${url}/login` }, service.origin))
    assert.deepEqual(committed, [], 'the main frame never showed the other origin, not even for a moment')
    assert.match(main.url(), /^larkwheel:\/\/localhost\//)
  })

  for (const label of ['main', 'widget'] as const)
    it(`lets no script of the ${label} window read a file: URL`, async () => {
      const page = await shell.page(label)
      const reads = await page.evaluate(async () => {
        const viaFetch = await fetch('file:///etc/hostname').then((r) => r.text(), () => 'refused')
        const viaXhr = await new Promise<string>((done) => {
          const request = new XMLHttpRequest()
          request.open('GET', 'file:///etc/hostname')
          request.onload = () => done(request.responseText)
          request.onerror = () => done('refused')
          request.send()
        })
        return [viaFetch, viaXhr]
      })
      assert.deepEqual(reads, ['refused', 'refused'])
    })

  const sendTopToBlank: [string, (main: Page) => Promise<void>][] = [
    ['the page itself', (main) => main.evaluate(() => { location.href = 'about:blank' })],
    // The foreign frame is driven with a user gesture: without one Chromium refuses the navigation itself.
    ['a foreign frame the user clicked in', async (main) => {
      const frame = await foreignFrame(main, service.origin)
      await main.setBypassCSP(false)  // for the documents after this one
      await frame.evaluate(() => { top!.location.href = 'about:blank' })
    }],
  ]
  for (const [who, send] of sendTopToBlank)
    it(`brings the main window back to its own origin when ${who} sends it to about:blank`, async () => {
      const main = await shell.page('main')
      await main.evaluate(() => { (window as { before?: boolean }).before = true })
      await send(main)
      // A new document on our origin, with a working bridge.
      await waitFor('the main window back on its own origin', () =>
        main.evaluate(() => location.origin === 'larkwheel://localhost' && !(window as { before?: boolean }).before && !!window.__LARKWHEEL__),
      )
      assert.equal(await main.evaluate(() => window.__LARKWHEEL__!.invoke('plugin:app|version')), '0.2.7')
    })

  it('shows the main window with an empty title', async () => {
    const [window] = await mappedWindows(shell.child.pid!)
    assert.ok(window, 'the main window on screen')
    const names = await new Promise<string>((ok, fail) =>
      execFile('xprop', ['-id', window, 'WM_NAME', '_NET_WM_NAME'], (error, stdout) => (error ? fail(error) : ok(stdout))),
    )
    assert.equal(names, 'WM_NAME(STRING) = \n_NET_WM_NAME(UTF8_STRING) = \n')
  })

  it('hands a second launch to the running instance, which shows and focuses main', async () => {
    const main = await shell.page('main')
    await main.evaluate(() => window.__LARKWHEEL__!.invoke('plugin:window|hide'))
    await waitFor('main hidden', () => main.evaluate(() => document.visibilityState === 'hidden'))
    const second = await runShellToExit(home.env)
    assert.equal(second.code, 0)
    await waitFor('main shown and focused', () => main.evaluate(() => document.visibilityState === 'visible' && document.hasFocus()))
  })
})

describe('start-up failures', () => {
  it('ends with 101 when building the context fails, before any window exists', async () => {
    const home = makeHome()
    try {
      const { code, output } = await runShellToExit({ ...home.env, LARKWHEEL_TEST_CONTEXT_PANIC: '1' })
      assert.equal(code, 101)
      assert.match(output, /the generated application context panicked during creation/)
      assert.doesNotMatch(output, /DevTools listening/)
    } finally {
      home.remove()
    }
  })
})

describe('termination', () => {
  it('ends in order on SIGTERM: store files written, exit code 0', async () => {
    const home = makeHome()
    const shell = await launchShell({ env: home.env })
    try {
      const main = await shell.page('main')
      await main.evaluate(async () => {
        const rid = await window.__LARKWHEEL__!.invoke('plugin:store|load', { path: 'pending.json' })
        await window.__LARKWHEEL__!.invoke('plugin:store|set', { rid, key: 'kept', value: 42 })
      })
      shell.child.kill('SIGTERM')
      assert.equal(await shell.exited, 0)
      const stored = JSON.parse(readFileSync(join(home.env.XDG_DATA_HOME!, 'app.larkwheel.desktop/pending.json'), 'utf8'))
      assert.equal(stored.kept, 42)
    } finally {
      await shell.stop()
      home.remove()
    }
  })
})

/** X windows of the process that are mapped (on screen). */
function mappedWindows(pid: number): Promise<string[]> {
  return new Promise((ok) =>
    execFile('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], (_error, stdout) => ok(stdout.split('\n').filter(Boolean))),
  )
}

const keyringNoticeShown = (page: Page) =>
  page.evaluate(() => {
    const notice = document.getElementById('keyring-notice')
    return !!notice && !notice.hidden && (notice.textContent ?? '').includes('Waiting for the system keyring')
  })

describe('a slow system keyring', () => {
  it('draws the page at once and says it waits for the keyring until the token comes', async () => {
    const home = makeHome()
    // Longer than the shell takes to show its page, even on a busy machine.
    const shell = await launchShell({ env: { ...home.env, LARKWHEEL_TEST_SECRET_STORE_DELAY_MS: '10000' } })
    try {
      const main = await shell.page('main')
      await waitFor('the keyring notice', () => keyringNoticeShown(main), 5000)
      await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login' && !!document.querySelector('input[type=email]')))
      assert.equal(await keyringNoticeShown(main), false)
    } finally {
      await shell.stop()
      home.remove()
    }
  })

  it('takes the windows down at once on quit while a keyring call waits, writes the stores and says what it gave up', async () => {
    const home = makeHome()
    const shell = await launchShell({ env: { ...home.env, LARKWHEEL_TEST_SECRET_STORE_DELAY_MS: '120000' } })
    try {
      const main = await shell.page('main')
      await main.evaluate(async () => {
        const rid = await window.__LARKWHEEL__!.invoke('plugin:store|load', { path: 'pending.json' })
        await window.__LARKWHEEL__!.invoke('plugin:store|set', { rid, key: 'kept', value: 42 })
      })
      await waitFor('the keyring notice', () => keyringNoticeShown(main), 5000)
      const pid = shell.child.pid!
      await waitFor('the main window on screen', async () => (await mappedWindows(pid)).length > 0)
      shell.child.kill('SIGTERM')
      await waitFor('every window off the screen', async () => (await mappedWindows(pid)).length === 0, 1000)
      assert.equal(await shell.exited, 0)
      assert.match(shell.output(), /quit before the secret store finished: read the sign-in token/)
      const stored = JSON.parse(readFileSync(join(home.env.XDG_DATA_HOME!, 'app.larkwheel.desktop/pending.json'), 'utf8'))
      assert.equal(stored.kept, 42)
    } finally {
      await shell.stop()
      home.remove()
    }
  })
})

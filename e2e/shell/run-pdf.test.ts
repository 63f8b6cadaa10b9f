// The app that ./run.sh starts exports a real PDF: its dev service serves the print view, which it prints
// with Chromium. ./run.sh runs in a copy of the project whose install and build steps do nothing and
// whose app is the shell of the test build; the dev service and the web build are the real ones.
import assert from 'node:assert/strict'
import { spawn, type ChildProcess } from 'node:child_process'
import { mkdirSync, readdirSync, readFileSync, rmSync, symlinkSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import puppeteer, { type Browser, type Page } from 'puppeteer-core'
import { freePort, makeHome, patienceMs, shellBinary, waitFor, windowPage } from './harness.ts'
import { processesIn, runScriptCopy } from './run-script-copy.ts'

/** A copy of the project in which ./run.sh starts the real dev service and the real shell. */
const projectCopy = () =>
  runScriptCopy('larkwheel-run-pdf-', ['dev-service', 'node_modules', 'web'], (appPath) => symlinkSync(shellBinary, appPath))

const hasText = (page: Page, text: string) => page.evaluate((wanted) => document.body.innerText.includes(wanted), text)

describe('./run.sh exports a PDF', () => {
  const home = makeHome()
  const downloads = join(home.dir, 'Downloads')
  let dir: string
  let run: ChildProcess
  let browser: Browser | undefined
  let output = ''

  before(async () => {
    dir = projectCopy()
    mkdirSync(downloads, { recursive: true })
    const debugPort = await freePort()
    const env: NodeJS.ProcessEnv = { ...process.env, ...home.env, LARKWHEEL_API_BASE: '', QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}` }
    run = spawn('bash', [join(dir, 'run.sh')], { cwd: dir, env, stdio: ['ignore', 'pipe', 'pipe'] })
    run.stdout!.on('data', (chunk) => (output += chunk))
    run.stderr!.on('data', (chunk) => (output += chunk))
    await waitFor('the dev service', async () => output.includes('dev service at'))
    browser = await waitFor('the shell', () => puppeteer.connect({ browserURL: `http://127.0.0.1:${debugPort}`, defaultViewport: null }))
  })
  after(async () => {
    await browser?.disconnect().catch(() => undefined)
    if (run && run.exitCode === null) run.kill('SIGTERM')
    await waitFor('run.sh to end what it started', async () => processesIn(dir).length === 0, 15000).catch(() => undefined)
    for (const pid of processesIn(dir)) process.kill(pid, 'SIGKILL')
    rmSync(dir, { recursive: true, force: true })
    home.remove()
  })

  it('signs in as the demo user, exports the last 30 days as PDF and finds the file in Downloads', async () => {
    const main = await windowPage(browser!, 'main')
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    await main.type('input[type=email]', 'demo@larkwheel.test')
    await main.type('input[autocomplete=current-password]', 'demo-password-1')
    await main.click('button[type=submit]')
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/'))
    await main.evaluate(() => history.pushState({}, '', '/reports/export'))
    await main.evaluate(() => window.dispatchEvent(new PopStateEvent('popstate')))
    await main.waitForSelector('[data-testid=export-row]', { timeout: patienceMs })
    await waitFor('the PDF button', () =>
      main.evaluate(() => {
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'PDF')
        if (!button || button.disabled) return false
        button.click()
        return true
      }),
    )

    const FAILED = 'PDF generation failed'
    const saved = await waitFor(
      'the PDF in Downloads, or its failure',
      async () => ((await hasText(main, FAILED)) ? FAILED : readdirSync(downloads).find((name) => /^larkwheel-report-.*\.pdf$/.test(name))),
      // The service prints with a browser it starts for the job: slow on a busy machine.
      120000,
    )
    assert.notEqual(saved, FAILED, `the export failed; ./run.sh said:\n${output}`)
    await waitFor('the whole file', async () => readFileSync(join(downloads, saved)).subarray(-6).toString().includes('%%EOF'), 10000)
    assert.equal(readFileSync(join(downloads, saved)).subarray(0, 5).toString(), '%PDF-')
    await waitFor('the page to hear of it', () => hasText(main, `Saved ${saved} to Downloads`))
  })
})

// Downloads in the real shell: an export lands in the download folder of the user's home, next to a
// file of the same name rather than over it, and the page hears how it ended.
import assert from 'node:assert/strict'
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, patienceMs, waitFor, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'

const email = `shell-downloads-${process.pid}@example.test`
const password = 'password-123'

async function click(page: Page, selector: string): Promise<void> {
  await page.waitForSelector(selector, { visible: true })
  await page.click(selector)
}

describe('downloads in the shell', () => {
  const home = makeHome()
  const downloads = join(home.dir, 'Downloads')
  let service: RunningService
  let shell: ShellProcess
  const start = new Date(Date.now() - 24 * 3600_000)
  start.setUTCMilliseconds(0)
  const end = new Date(start.getTime() + 5400_000)

  before(async () => {
    service = await startService()
    await service.control('seed', {
      users: [{ email, password, name: 'Shell User' }],
      entries: [{ email, description: 'Exported, from the shell', startTime: start.toISOString(), endTime: end.toISOString() }],
    })
    mkdirSync(downloads, { recursive: true })
    writeFileSync(join(downloads, 'time-entries.csv'), 'already here')
    shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: service.origin } })
  })
  after(async () => {
    await shell?.stop()
    await service?.stop()
    home.remove()
  })

  it('saves an exported CSV into the download folder under a free name and reports it', async () => {
    const main = await shell.page('main')
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    await main.type('input[type=email]', email)
    await main.type('input[autocomplete=current-password]', password)
    await click(main, 'button[type=submit]')
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/'))
    await main.evaluate(() => history.pushState({}, '', '/reports/export'))
    await main.evaluate(() => window.dispatchEvent(new PopStateEvent('popstate')))
    await main.waitForSelector('[data-testid=export-row]', { timeout: patienceMs })
    await waitFor('the CSV button', () =>
      main.evaluate(() => {
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'CSV')
        if (!button || button.disabled) return false
        button.click()
        return true
      }),
    )

    const saved = join(downloads, 'time-entries (1).csv')
    await waitFor('the saved file', async () => existsSync(saved) && readFileSync(saved, 'utf8').length > 0)
    assert.equal(
      readFileSync(saved, 'utf8'),
      `description,project,tags,billable,startTime,endTime,duration,issues\n"Exported, from the shell",,,true,${start.toISOString()},${end.toISOString()},5400,`,
    )
    assert.equal(readFileSync(join(downloads, 'time-entries.csv'), 'utf8'), 'already here')
    await waitFor('the page to hear of it', () => main.evaluate(() => document.body.innerText.includes('Saved time-entries (1).csv to Downloads')))
  })
})

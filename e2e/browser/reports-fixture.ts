// A week of entries in a zone with summer time, and the steps the reports' browser tests take on it:
// choosing a range and filters, reading the cards, downloading what the export gives.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { downloadedBytes } from '../support/browser.ts'
import type { Suite } from '../support/suite.ts'

// A zone with summer time: the fixture's week holds its end (Sunday 25 October 2026 has 25 hours).
export const ZONE = 'Europe/Prague'
export const password = 'password-123'

interface Seeded {
  email: string
  token: string
  workspaceName: string
}

/**
 * Five entries from Thursday 22 to Wednesday 28 October 2026, Prague time, and one just after. Figures by
 * hand: 6h 15m in all, 5h 45m billable; 7 calendar days; Site (client Acme) 3h, Docs 2h 30m, none 45m.
 */
export async function seedWeek(suite: Suite): Promise<Seeded> {
  const email = uniqueEmail('reports')
  const seeded = await suite.service().control<{ users: { token: string }[] }>('seed', {
    users: [{ email, name: 'Report Tester', password }],
    projects: [
      { email, name: 'Site', color: '#3b82f6' },
      { email, name: 'Docs', color: '#22c55e' },
    ],
    tags: [
      { email, name: 'ops', color: '#f97316' },
      { email, name: 'review', color: '#a855f7' },
    ],
    entries: [
      { email, description: 'Design review, "v2"', projectName: 'Site', tagNames: ['ops', 'review'], startTime: '2026-10-22T07:00:00.000Z', endTime: '2026-10-22T09:00:00.000Z' },
      { email, description: 'Standup', projectName: 'Docs', billable: false, startTime: '2026-10-22T11:00:00.000Z', endTime: '2026-10-22T11:30:00.000Z' },
      { email, description: 'Late fix', projectName: 'Site', tagNames: ['ops'], startTime: '2026-10-24T21:30:00.000Z', endTime: '2026-10-24T22:30:00.000Z' },
      // 00:30 on Monday 26 October in Prague, still the 25th in UTC.
      { email, description: 'Night deploy', tagNames: ['review'], startTime: '2026-10-25T23:30:00.000Z', endTime: '2026-10-26T00:15:00.000Z' },
      { email, description: 'Write docs', projectName: 'Docs', startTime: '2026-10-28T09:00:00.000Z', endTime: '2026-10-28T11:00:00.000Z' },
      // 00:30 on Thursday 29 October in Prague: outside the range, though the 28th in UTC.
      { email, description: 'Outside range', projectName: 'Site', startTime: '2026-10-28T23:30:00.000Z', endTime: '2026-10-29T00:30:00.000Z' },
    ],
  })
  const token = seeded.users[0]!.token
  const api = async (path: string, method = 'GET', body?: unknown) => {
    const response = await fetch(`${suite.service().origin}${path}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    })
    return response.json()
  }
  const projects: { id: string; name: string }[] = await api('/api/projects')
  const byName = (name: string) => projects.find((p) => p.name === name)!.id
  const acme = await api('/api/clients', 'POST', { name: 'Acme', color: '#0ea5e9' })
  await api(`/api/projects/${byName('Site')}`, 'PUT', { clientId: acme.id })
  await api(`/api/projects/${byName('Docs')}`, 'PUT', { currency: 'EUR' })
  await api(`/api/projects/${byName('Site')}/rate`, 'POST', { rate: 10000, effectiveFrom: '2026-01-01' })
  await api(`/api/projects/${byName('Docs')}/rate`, 'POST', { rate: 5000, effectiveFrom: '2026-01-01' })
  const workspaces: { name: string; personal: boolean }[] = await api('/api/workspaces')
  return { email, token, workspaceName: workspaces.find((w) => w.personal)!.name }
}

/** Signs in and opens the reports page. */
export async function openReports(suite: Suite, email: string, timezoneId?: string) {
  const app = await suite.open(timezoneId ? { timezoneId } : {})
  await signIn(app.page, email, password)
  await app.page.waitForURL(`${suite.service().origin}/`)
  await app.page.getByRole('link', { name: 'Reports' }).first().click()
  await app.page.getByTestId('summary-cards').waitFor()
  return app
}

/** Reads a downloaded PDF's text. */
export function pdfText(bytes: Buffer): string {
  return execFileSync('pdftotext', ['-layout', '-', '-'], { input: bytes }).toString()
}

export async function pickDay(page: Page, which: 'date-from' | 'date-to', day: string, month: string, year: string) {
  await page.getByTestId(which).getByRole('button').click()
  await page.getByRole('textbox', { name: 'Day' }).fill(day)
  await page.getByRole('textbox', { name: 'Month' }).fill(month)
  await page.getByRole('textbox', { name: 'Year' }).fill(year)
  await page.getByRole('textbox', { name: 'Year' }).press('Enter')
}

/** The answer to the report request whose `from` or `to` is the given instant. */
export function reportAnswer(page: Page, bound: 'from' | 'to', instant: string) {
  return page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/reports/detailed' && url.searchParams.get(bound) === instant
  })
}

type PickedDay = [day: string, month: string, year: string, bound: string]

/** Picks the start, then the end (an end before the start is not asked for), each awaiting its report with the given bound. */
export async function chooseRange(page: Page, [fromDay, fromMonth, fromYear, from]: PickedDay, [toDay, toMonth, toYear, to]: PickedDay) {
  let answer = reportAnswer(page, 'from', from)
  await pickDay(page, 'date-from', fromDay, fromMonth, fromYear)
  await answer
  answer = reportAnswer(page, 'to', to)
  await pickDay(page, 'date-to', toDay, toMonth, toYear)
  await answer
}

export const PRAGUE_WEEK: [PickedDay, PickedDay] = [
  ['22', '10', '2026', '2026-10-21T22:00:00.000Z'],
  ['28', '10', '2026', '2026-10-28T22:59:59.999Z'],
]

export async function openWeek(suite: Suite) {
  const seeded = await seedWeek(suite)
  const app = await openReports(suite, seeded.email)
  await chooseRange(app.page, ...PRAGUE_WEEK)
  return { ...app, seeded }
}

/** Downloads what the button gives; the PDF is printed by a browser the service starts: slow on a busy machine. */
export async function download(page: Page, button: string) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), page.getByRole('button', { name: button, exact: true }).click()])
  return { name: file.suggestedFilename(), bytes: await downloadedBytes(file) }
}

export const card = (page: Page, label: string) => page.getByTestId('summary-cards').locator('div', { hasText: label }).first()
export const texts = (page: Page, testId: string) => page.getByTestId(testId).allInnerTexts()

export async function chooseFilter(page: Page, menu: string, option: string) {
  await page.getByRole('button', { name: menu, exact: true }).click()
  await page.getByRole('menuitemcheckbox', { name: option }).click()
  await page.keyboard.press('Escape')
}

export async function expectCards(page: Page, expected: Record<string, string | RegExp>) {
  for (const [label, value] of Object.entries(expected)) {
    const locator = card(page, label)
    if (typeof value === 'string') await locator.getByText(value, { exact: true }).first().waitFor()
    else assert.match(await locator.innerText(), value)
  }
}

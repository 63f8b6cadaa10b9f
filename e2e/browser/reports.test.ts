import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'

// A zone with summer time: the fixture's week holds its end (Sunday 25 October 2026 has 25 hours).
const ZONE = 'Europe/Prague'
const password = 'password-123'

interface Seeded {
  email: string
  token: string
  workspaceName: string
}

/**
 * Five entries from Thursday 22 to Wednesday 28 October 2026, Prague time, and one just after. Figures by
 * hand: 6h 15m in all, 5h 45m billable; 7 calendar days; Site (client Acme) 3h, Docs 2h 30m, none 45m.
 */
async function seedWeek(suite: ReturnType<typeof browserSuite>): Promise<Seeded> {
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

async function pickDay(page: Page, which: 'date-from' | 'date-to', day: string, month: string, year: string) {
  await page.getByTestId(which).getByRole('button').click()
  await page.getByRole('textbox', { name: 'Day' }).fill(day)
  await page.getByRole('textbox', { name: 'Month' }).fill(month)
  await page.getByRole('textbox', { name: 'Year' }).fill(year)
  await page.getByRole('textbox', { name: 'Year' }).press('Enter')
}

/** The answer to the report request whose `from` or `to` is the given instant. */
function reportAnswer(page: Page, bound: 'from' | 'to', instant: string) {
  return page.waitForResponse((r) => {
    const url = new URL(r.url())
    return url.pathname === '/api/reports/detailed' && url.searchParams.get(bound) === instant
  })
}

async function openWeek(suite: ReturnType<typeof browserSuite>) {
  const seeded = await seedWeek(suite)
  const app = await suite.open()
  const { page } = app
  await signIn(page, seeded.email, password)
  await page.waitForURL(`${suite.service().origin}/`)
  await page.getByRole('link', { name: 'Reports' }).first().click()
  await page.getByTestId('summary-cards').waitFor()
  let answer = reportAnswer(page, 'to', '2026-10-28T22:59:59.999Z')
  await pickDay(page, 'date-to', '28', '10', '2026')
  await answer
  answer = reportAnswer(page, 'from', '2026-10-21T22:00:00.000Z')
  await pickDay(page, 'date-from', '22', '10', '2026')
  await answer
  return { ...app, seeded }
}

const card = (page: Page, label: string) => page.getByTestId('summary-cards').locator('div', { hasText: label }).first()
const texts = (page: Page, testId: string) => page.getByTestId(testId).allInnerTexts()

async function chooseFilter(page: Page, menu: string, option: string) {
  await page.getByRole('button', { name: menu, exact: true }).click()
  await page.getByRole('menuitemcheckbox', { name: option }).click()
  await page.keyboard.press('Escape')
}

async function expectCards(page: Page, expected: Record<string, string | RegExp>) {
  for (const [label, value] of Object.entries(expected)) {
    const locator = card(page, label)
    if (typeof value === 'string') await locator.getByText(value, { exact: true }).first().waitFor()
    else assert.match(await locator.innerText(), value)
  }
}

describe('reports', () => {
  const suite = browserSuite(ZONE)

  it('asks for local-day bounds, including the presets', async () => {
    const { context, page } = await openWeek(suite)
    const midnightToday = await page.evaluate(() => {
      const d = new Date()
      return [new Date(d.getFullYear(), d.getMonth(), d.getDate()).toISOString(), new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999).toISOString()]
    })
    const answer = reportAnswer(page, 'from', midnightToday[0]!)
    await page.getByRole('button', { name: 'Date presets' }).click()
    await page.getByRole('menuitem', { name: 'Today' }).click()
    const url = new URL((await answer).url())
    assert.deepEqual([url.searchParams.get('from'), url.searchParams.get('to')], midnightToday)
    await context.close()
  })

  it('shows figures that agree with the hand-computed week, and recomputes them under filters', async () => {
    const { context, page } = await openWeek(suite)
    // The service's figures: the average spreads over 7 calendar days although the week has 169 hours.
    await expectCards(page, { 'Total hours': '6h 15m', Entries: '5', 'Avg per day': '53m 34s' })
    await card(page, 'Total hours').getByText('5h 45m billable').waitFor()
    assert.match(await card(page, 'Earnings').innerText(), /300/)
    assert.match(await card(page, 'Earnings').innerText(), /100/)
    assert.deepEqual(await texts(page, 'breakdown-name'), ['Site', 'Docs', 'No project', 'ops', 'review', 'No client', 'Acme'])
    assert.deepEqual(await texts(page, 'breakdown-share'), ['48%', '40%', '12%', '48%', '44%', '52%', '48%'])
    // Days in Prague time: the night deploy belongs to Monday the 26th.
    const labels = await page.getByTestId('daily-chart').locator('text').allTextContents()
    assert.deepEqual(labels.filter((t) => t.includes('Oct')).map((t) => t.trim()), ['Oct 22', 'Oct 24', 'Oct 26', 'Oct 28'])

    await chooseFilter(page, 'Clients', 'Acme')
    await expectCards(page, { 'Total hours': '3h 0m', Entries: '2', 'Avg per day': '25m 43s', Earnings: '—' })
    assert.deepEqual(await texts(page, 'breakdown-name'), ['Site', 'ops', 'review', 'Acme'])
    // AND across filters.
    await chooseFilter(page, 'Tags', 'review')
    await expectCards(page, { 'Total hours': '2h 0m', Entries: '1' })
    // OR within one filter.
    await page.getByRole('button', { name: 'Clear filters' }).click()
    await chooseFilter(page, 'Tags', 'ops')
    await chooseFilter(page, 'Tags', 'review')
    await expectCards(page, { 'Total hours': '3h 45m', Entries: '3' })
    await page.getByTestId('entries-count').getByText('(3)').waitFor()
    await chooseFilter(page, 'Billable', 'Non-billable')
    await expectCards(page, { 'Total hours': '0m', Entries: '0', Earnings: '—' })
    await page.getByText('No data for this period').waitFor()
    await context.close()
  })

  it('exports the filtered selection as CSV, JSON and a real PDF', async () => {
    const { context, page, seeded } = await openWeek(suite)
    await chooseFilter(page, 'Clients', 'Acme')
    await page.getByRole('link', { name: 'Export' }).click()
    await page.getByTestId('selection-count').getByText('2 of 2 selected').waitFor()

    const download = async (button: string) => {
      // The PDF is printed by a browser the service starts: slow on a busy machine.
      const [file] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), page.getByRole('button', { name: button, exact: true }).click()])
      return { name: file.suggestedFilename(), bytes: readFileSync((await file.path())!) }
    }
    const csv = await download('CSV')
    assert.equal(csv.name, 'time-entries.csv')
    assert.equal(
      csv.bytes.toString('utf8'),
      [
        'description,project,tags,billable,startTime,endTime,duration,issues',
        'Late fix,Site,ops,true,2026-10-24T21:30:00.000Z,2026-10-24T22:30:00.000Z,3600,',
        '"Design review, ""v2""",Site,ops; review,true,2026-10-22T07:00:00.000Z,2026-10-22T09:00:00.000Z,7200,',
      ].join('\n'),
    )
    const json = await download('JSON')
    assert.equal(json.name, 'time-entries.json')
    const entry = (description: string, tags: string[], startTime: string, endTime: string, duration: number) => ({
      description,
      project: 'Site',
      tags,
      billable: true,
      startTime,
      endTime,
      duration,
      links: [],
    })
    assert.equal(
      json.bytes.toString('utf8'),
      JSON.stringify(
        [
          entry('Late fix', ['ops'], '2026-10-24T21:30:00.000Z', '2026-10-24T22:30:00.000Z', 3600),
          entry('Design review, "v2"', ['ops', 'review'], '2026-10-22T07:00:00.000Z', '2026-10-22T09:00:00.000Z', 7200),
        ],
        null,
        2,
      ),
    )

    const pdf = await download('PDF')
    assert.equal(pdf.name, 'larkwheel-report-2026-10-22.pdf')
    assert.equal(pdf.bytes.subarray(0, 4).toString(), '%PDF')
    const text = execFileSync('pdftotext', ['-', '-'], { input: pdf.bytes }).toString()
    for (const expected of [seeded.workspaceName, '2026-10-22', '2026-10-28', 'Late fix', 'Design review, "v2"']) assert.ok(text.includes(expected), `${expected} in ${text}`)
    assert.ok(!text.includes('Standup'))
    await context.close()
  })

  it('shows the print view only with a fresh token', async () => {
    const { email } = await seedWeek(suite)
    const { context, page } = await suite.open()
    await page.goto('/reports/pdf')
    await page.getByText('Missing token').waitFor()

    const issue = () => suite.service().control<{ token: string }>('pdf-token', { email, from: '2026-10-21T22:00:00.000Z', to: '2026-10-28T22:59:59.999Z' })
    const { token } = await issue()
    await page.goto(`/reports/pdf?token=${encodeURIComponent(token)}`)
    await page.locator('#pdf-ready').getByText('Time Report').waitFor()
    await page.getByText('Night deploy').waitFor()
    await page.goto(`/reports/pdf?token=${encodeURIComponent(token)}`)
    await page.getByText('Failed to load report data').waitFor()

    const now = Date.now()
    await suite.service().control('clock', { now: new Date(now).toISOString() })
    const { token: expiring } = await issue()
    await suite.service().control('clock', { now: new Date(now + 61_000).toISOString() })
    try {
      await page.goto(`/reports/pdf?token=${encodeURIComponent(expiring)}`)
      await page.getByText('Failed to load report data').waitFor()
      assert.equal(await page.locator('#pdf-ready').count(), 0)
    } finally {
      await suite.service().control('clock', { now: null })
    }
    await context.close()
  })
})

import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { readFileSync } from 'node:fs'
import { describe, it } from 'node:test'
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'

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

/** Signs in and opens the reports page. */
async function openReports(suite: ReturnType<typeof browserSuite>, email: string, timezoneId?: string) {
  const app = await suite.open(timezoneId ? { timezoneId } : {})
  await signIn(app.page, email, password)
  await app.page.waitForURL(`${suite.service().origin}/`)
  await app.page.getByRole('link', { name: 'Reports' }).first().click()
  await app.page.getByTestId('summary-cards').waitFor()
  return app
}

/** Reads a downloaded PDF's text. */
function pdfText(bytes: Buffer): string {
  return execFileSync('pdftotext', ['-layout', '-', '-'], { input: bytes }).toString()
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

type PickedDay = [day: string, month: string, year: string, bound: string]

/** Picks the start, then the end (an end before the start is not asked for), each awaiting its report with the given bound. */
async function chooseRange(page: Page, [fromDay, fromMonth, fromYear, from]: PickedDay, [toDay, toMonth, toYear, to]: PickedDay) {
  let answer = reportAnswer(page, 'from', from)
  await pickDay(page, 'date-from', fromDay, fromMonth, fromYear)
  await answer
  answer = reportAnswer(page, 'to', to)
  await pickDay(page, 'date-to', toDay, toMonth, toYear)
  await answer
}

const PRAGUE_WEEK: [PickedDay, PickedDay] = [
  ['22', '10', '2026', '2026-10-21T22:00:00.000Z'],
  ['28', '10', '2026', '2026-10-28T22:59:59.999Z'],
]

async function openWeek(suite: ReturnType<typeof browserSuite>) {
  const seeded = await seedWeek(suite)
  const app = await openReports(suite, seeded.email)
  await chooseRange(app.page, ...PRAGUE_WEEK)
  return { ...app, seeded }
}

/** Downloads what the button gives; the PDF is printed by a browser the service starts: slow on a busy machine. */
async function download(page: Page, button: string) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), page.getByRole('button', { name: button, exact: true }).click()])
  return { name: file.suggestedFilename(), bytes: readFileSync((await file.path())!) }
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
    await waitForText(card(page, 'Total hours').locator('p'), '5h 45m billable')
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
    await waitForText(page.getByTestId('entries-count'), '(3)')
    await chooseFilter(page, 'Billable', 'Non-billable')
    await expectCards(page, { 'Total hours': '0m', Entries: '0', Earnings: '—' })
    await page.getByText('No data for this period').waitFor()
    await context.close()
  })

  it('earns exactly 100 Kč for sixty billable one-minute entries at 100 Kč an hour', async () => {
    const email = uniqueEmail('minutes')
    // Friday 23 October 2026, from 10:00 UTC: one minute each, a minute apart.
    const first = Date.UTC(2026, 9, 23, 10)
    const entries = Array.from({ length: 60 }, (_, i) => ({
      email,
      description: `Minute ${i + 1}`,
      startTime: new Date(first + i * 120_000).toISOString(),
      endTime: new Date(first + i * 120_000 + 60_000).toISOString(),
    }))
    const seeded = await suite.service().control<{ users: { token: string; workspaceId: string }[] }>('seed', { users: [{ email, name: 'Minute Tracker', password }], entries })
    const { token, workspaceId } = seeded.users[0]!
    const rate = await fetch(`${suite.service().origin}/api/workspaces/${workspaceId}/rates`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ rate: 10000, effectiveFrom: '2026-01-01' }),
    })
    assert.ok(rate.ok)
    const { context, page } = await openReports(suite, email)
    await chooseRange(page, ...PRAGUE_WEEK)
    await expectCards(page, { 'Total hours': '1h 0m', Entries: '60' })
    // 60 × 60 s × 10000 / 3600 = 10000 minor units, written as this locale writes 100.00 Kč.
    assert.equal(await card(page, 'Earnings').getByText(/Kč/).innerText(), '100\u00a0Kč')
    await context.close()
  })

  it('exports the filtered selection as CSV, JSON and a real PDF', async () => {
    const { context, page, seeded } = await openWeek(suite)
    await chooseFilter(page, 'Clients', 'Acme')
    await page.getByRole('link', { name: 'Export' }).click()
    await waitForText(page.getByTestId('selection-count'), '2 of 2 selected')

    const csv = await download(page, 'CSV')
    assert.equal(csv.name, 'time-entries.csv')
    assert.equal(
      csv.bytes.toString('utf8'),
      [
        'description,project,tags,billable,startTime,endTime,duration,issues',
        'Late fix,Site,ops,true,2026-10-24T21:30:00.000Z,2026-10-24T22:30:00.000Z,3600,',
        '"Design review, ""v2""",Site,ops; review,true,2026-10-22T07:00:00.000Z,2026-10-22T09:00:00.000Z,7200,',
      ].join('\n'),
    )
    const json = await download(page, 'JSON')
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

    const pdf = await download(page, 'PDF')
    assert.equal(pdf.name, 'larkwheel-report-2026-10-22.pdf')
    assert.equal(pdf.bytes.subarray(0, 4).toString(), '%PDF')
    const text = execFileSync('pdftotext', ['-', '-'], { input: pdf.bytes }).toString()
    for (const expected of [seeded.workspaceName, '2026-10-22', '2026-10-28', 'Late fix', 'Design review, "v2"']) assert.ok(text.includes(expected), `${expected} in ${text}`)
    assert.ok(!text.includes('Standup'))
    await context.close()
  })

  it('after a slow, a refused or a failed load shows no figures of the previous range, and nothing can be exported', async () => {
    const { context, page } = await openWeek(suite)
    await expectCards(page, { 'Total hours': '6h 15m' })
    const notice = page.getByTestId('reports-notice')
    const exportButtons = () => page.getByRole('button', { name: /^(CSV|JSON|PDF)$/ }).count()

    // While the next range loads, its placeholder, never the old figures.
    await suite.service().control('delay', { method: 'GET', path: '/api/reports/detailed', ms: 1500 })
    const answer = reportAnswer(page, 'from', '2026-10-22T22:00:00.000Z')
    await pickDay(page, 'date-from', '23', '10', '2026')
    await page.getByTestId('reports-skeleton').waitFor()
    assert.equal(await page.getByTestId('summary-cards').count(), 0)
    await answer
    // 23 to 28 October: 6 days; Design review and Standup of the 22nd drop out.
    await expectCards(page, { 'Total hours': '3h 45m', Entries: '3' })

    // An end before the start is refused here; nothing is asked.
    const asked: string[] = []
    page.on('request', (request) => {
      if (new URL(request.url()).pathname === '/api/reports/detailed') asked.push(request.url())
    })
    await pickDay(page, 'date-to', '20', '10', '2026')
    await waitForText(notice, 'The end date is before the start date.')
    assert.equal(await page.getByTestId('summary-cards').count(), 0)
    await page.getByRole('link', { name: 'Export' }).click()
    // The same notice on the page left behind would do: first the export page.
    await page.getByRole('link', { name: 'Back to reports' }).waitFor()
    await waitForText(notice, 'The end date is before the start date.')
    assert.equal(await exportButtons(), 0)
    assert.deepEqual(asked, [])

    // A failed load says what the service said, on both pages.
    await suite.service().control('fail', { method: 'GET', path: '/api/reports/detailed', status: 400, message: 'Reports are resting', count: 2 })
    await pickDay(page, 'date-to', '28', '10', '2026')
    await waitForText(notice, 'Reports are resting')
    assert.equal(await exportButtons(), 0)
    assert.equal(await page.getByTestId('export-row').count(), 0)
    await page.getByRole('link', { name: 'Back to reports' }).click()
    await page.getByRole('link', { name: 'Export' }).waitFor()
    await waitForText(notice, 'Reports are resting')
    assert.equal(await page.getByTestId('summary-cards').count(), 0)
    await context.close()
  })

  it('keeps room for descriptions in the compact list at 1024 px', async () => {
    const { context, page } = await openWeek(suite)
    await page.setViewportSize({ width: 1024, height: 800 })
    const description = page.getByTestId('entry-description').getByText('Design review, "v2"', { exact: true })
    await description.waitFor()
    const { scrollWidth, clientWidth } = await description.evaluate((el) => ({ scrollWidth: el.scrollWidth, clientWidth: el.clientWidth }))
    assert.ok(scrollWidth <= clientWidth, `the description is cut: ${scrollWidth} > ${clientWidth}`)
    await context.close()
  })

  it("shows an owner every member's entries under \"All members\" but exports only the owner's own, and drops the old workspace's filters", async () => {
    const owner = uniqueEmail('owner')
    const member = uniqueEmail('member')
    const team = `Report Team ${Date.now()}`
    await suite.seed({
      users: [
        { email: owner, name: 'Olga Owner', password },
        { email: member, name: 'Mo Member', password },
      ],
      workspaces: [{ name: team, owner, members: [{ email: member, role: 'member' }] }],
      projects: [
        { email: owner, name: 'Home', color: '#f97316' },
        { email: owner, workspace: team, name: 'Site', color: '#3b82f6' },
      ],
      entries: [
        { email: owner, description: 'Personal errand', projectName: 'Home', startTime: '2026-10-22T10:00:00.000Z', endTime: '2026-10-22T10:30:00.000Z' },
        { email: owner, workspace: team, description: 'Owner work', projectName: 'Site', startTime: '2026-10-22T07:00:00.000Z', endTime: '2026-10-22T09:00:00.000Z' },
        { email: member, workspace: team, description: 'Member work', projectName: 'Site', startTime: '2026-10-23T08:00:00.000Z', endTime: '2026-10-23T09:30:00.000Z' },
      ],
    })
    const { context, page } = await openReports(suite, owner)
    await chooseRange(page, ...PRAGUE_WEEK)
    await chooseFilter(page, 'Projects', 'Home')
    await expectCards(page, { 'Total hours': '30m', Entries: '1' })

    await page.getByTestId('workspace-switcher').click()
    await page.getByRole('menuitem', { name: new RegExp(team) }).click()
    // 2 h of the owner and 1 h 30 m of the member over 7 days: 30 min a day. No filter of the old workspace is left.
    await expectCards(page, { 'Total hours': '3h 30m', Entries: '2', 'Avg per day': '30m' })
    assert.deepEqual(await texts(page, 'breakdown-name'), ['Site', 'No client'])
    assert.equal(await page.getByRole('button', { name: 'Clear filters' }).count(), 0)

    // A file names nobody's entries and an import gives them all to the importer: the export is the owner's own.
    await page.getByRole('link', { name: 'Export' }).click()
    await waitForText(page.getByTestId('selection-count'), '1 of 1 selected')
    const csv = (await download(page, 'CSV')).bytes.toString('utf8')
    assert.ok(csv.includes('Owner work') && !csv.includes('Member work'), csv)
    const text = pdfText((await download(page, 'PDF')).bytes)
    for (const expected of [team, 'Owner work', '2h 0m']) assert.ok(text.includes(expected), `${expected} in ${text}`)
    assert.ok(!text.includes('Personal errand') && !text.includes('Member work'), text)
    await context.close()
  })

  it("counts the user's days in the report and the PDF when the browser and the service are in different zones", async () => {
    // The browser in New York (UTC−4 in September), the service in Prague (UTC+2).
    const email = uniqueEmail('zones')
    await suite.seed({
      users: [{ email, name: 'Zone Tester', password }],
      entries: [
        // 20:30–21:30 on 1 September in New York: the 2nd in Prague.
        { email, description: 'Evening start', startTime: '2026-09-02T00:30:00.000Z', endTime: '2026-09-02T01:30:00.000Z' },
        // 21:00–23:00 on 30 September in New York: 1 October in Prague.
        { email, description: 'Month end', startTime: '2026-10-01T01:00:00.000Z', endTime: '2026-10-01T03:00:00.000Z' },
      ],
    })
    // 22:00 on 30 September in New York, already 1 October in Prague: the day the PDF is made on.
    await suite.service().control('clock', { now: '2026-10-01T02:00:00.000Z' })
    const { context, page } = await openReports(suite, email, 'America/New_York')
    await chooseRange(page, ['1', '9', '2026', '2026-09-01T04:00:00.000Z'], ['30', '9', '2026', '2026-10-01T03:59:59.999Z'])
    // 3 hours over the 30 days of September: 6 minutes a day (31 days would give 5m 48s).
    await expectCards(page, { 'Total hours': '3h 0m', Entries: '2', 'Avg per day': '6m' })
    const labels = await page.getByTestId('daily-chart').locator('text').allTextContents()
    assert.deepEqual(labels.filter((t) => /Sep|Oct/.test(t)).map((t) => t.trim()), ['Sep 1', 'Sep 30'])

    await page.getByRole('link', { name: 'Export' }).click()
    await waitForText(page.getByTestId('selection-count'), '2 of 2 selected')
    const pdf = await download(page, 'PDF')
    assert.equal(pdf.name, 'larkwheel-report-2026-09-01.pdf')
    const text = pdfText(pdf.bytes)
    for (const expected of ['2026-09-01 – 2026-09-30', '6m', 'Sep 1', 'Sep 30', 'Generated by Larkwheel · September 30, 2026']) {
      assert.ok(text.includes(expected), `${expected} in ${text}`)
    }
    assert.ok(!text.includes('Oct 1') && !text.includes('5m 48s'), text)
    await suite.service().control('clock', { now: null })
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

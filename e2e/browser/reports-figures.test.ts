// The reports' figures over a week in a zone with summer time: the days' bounds asked for, the cards and
// breakdowns under filters, money to the minor unit, and the compact list's room.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { card, chooseFilter, chooseRange, expectCards, openReports, openWeek, password, PRAGUE_WEEK, reportAnswer, texts, ZONE } from './reports-fixture.ts'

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

  it('keeps room for descriptions in the compact list at 1024 px', async () => {
    const { context, page } = await openWeek(suite)
    await page.setViewportSize({ width: 1024, height: 800 })
    const description = page.getByTestId('entry-description').getByText('Design review, "v2"', { exact: true })
    await description.waitFor()
    const { scrollWidth, clientWidth } = await description.evaluate((el) => ({ scrollWidth: el.scrollWidth, clientWidth: el.clientWidth }))
    assert.ok(scrollWidth <= clientWidth, `the description is cut: ${scrollWidth} > ${clientWidth}`)
    await context.close()
  })
})

// What leaves the reports: the CSV, JSON and PDF exports of a selection, nothing of a range that did not
// load, and the print view the PDF is made from.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { describe, it } from 'node:test'
import { holdRequests } from '../support/held-requests.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { chooseFilter, download, expectCards, openWeek, pickDay, reportAnswer, seedWeek, ZONE } from './reports-fixture.ts'

describe('reports', () => {
  const suite = browserSuite(ZONE)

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

    // While the next range's read is held, its placeholder, never the old figures.
    const reads = await holdRequests(page, 'GET', '/api/reports/detailed')
    await pickDay(page, 'date-from', '23', '10', '2026')
    await reads.arrived
    await page.getByTestId('reports-skeleton').waitFor()
    assert.equal(await page.getByTestId('summary-cards').count(), 0)
    const answer = reportAnswer(page, 'from', '2026-10-22T22:00:00.000Z')
    await reads.release()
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

// The reports of a team's owner, who sees every member's time and exports only their own, and of a user
// whose browser is in another zone than the service: the figures and the PDF count the user's days.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { uniqueEmail } from '../support/accounts.ts'
import { browserSuite } from '../support/suite.ts'
import { waitForText } from '../support/text.ts'
import { chooseFilter, chooseRange, download, expectCards, openReports, password, pdfText, PRAGUE_WEEK, texts, ZONE } from './reports-fixture.ts'

describe('reports', () => {
  const suite = browserSuite(ZONE)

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
})

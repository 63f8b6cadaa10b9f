import { describe, expect, it } from 'vitest'
import { renderPdf } from '../src/pdf-render.js'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const req = ada.req
const email = 'ada@example.test'

const MARCH = { from: '2030-03-01T00:00:00.000Z', to: '2030-03-07T23:59:59.999Z' }
const detailed = (query = MARCH) => req('GET', `/api/reports/detailed?from=${query.from}&to=${query.to}`)

/** Two projects in two currencies with rates, a tag, and entries over three days of the first week of March. */
async function seedWeek() {
  const { projects, tags, entries } = await seed(ada.base, {
    projects: [{ email, name: 'Site' }, { email, name: 'Docs' }],
    tags: [{ email, name: 'ops' }, { email, name: 'review' }],
    entries: [
      { email, description: 'a', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T11:00:00Z', projectName: 'Site', tagNames: ['ops', 'review'] },
      { email, description: 'b', startTime: '2030-03-02T12:00:00Z', endTime: '2030-03-02T12:30:00Z', projectName: 'Docs', billable: false },
      { email, description: 'c', startTime: '2030-03-04T08:00:00Z', endTime: '2030-03-04T09:00:00Z', projectName: 'Docs', tagNames: ['ops'] },
      { email, description: 'd', startTime: '2030-03-05T23:30:00Z', endTime: '2030-03-06T00:30:00Z' },
      // Outside the range: the day after it ends.
      { email, description: 'e', startTime: '2030-03-08T00:00:00Z', endTime: '2030-03-08T05:00:00Z', projectName: 'Site' },
    ],
  })
  const [site, docs] = projects
  await req('PUT', `/api/projects/${docs!.id}`, { currency: 'EUR' })
  await req('POST', `/api/projects/${site!.id}/rate`, { rate: 10000, effectiveFrom: '2030-01-01' })
  await req('POST', `/api/projects/${docs!.id}/rate`, { rate: 6000, effectiveFrom: '2030-01-01' })
  return { site: site!, docs: docs!, ops: tags[0]!, review: tags[1]!, entries }
}

describe('detailed report', () => {
  it('sums the range by project, tag and day, with earnings per currency and the average over calendar days', async () => {
    const { site, docs, ops, review } = await seedWeek()
    const { status, body } = await detailed()
    expect(status).toBe(200)
    expect(body.summary).toEqual({
      totalDuration: 16200,
      billableDuration: 14400,
      entryCount: 4,
      avgPerDay: Math.round(16200 / 7),
      // Site 2 h at 100.00; Docs 1 billable hour at 60.00 EUR; the entry without a project has no rate.
      earnings: [
        { total: 20000, currency: 'CZK', rateSeconds: String(20000 * 3600) },
        { total: 6000, currency: 'EUR', rateSeconds: String(6000 * 3600) },
      ],
    })
    expect(body.byProject).toEqual([
      { projectId: site.id, projectName: 'Site', projectColor: expect.any(String), totalDuration: 7200, entryCount: 1 },
      { projectId: docs.id, projectName: 'Docs', projectColor: expect.any(String), totalDuration: 5400, entryCount: 2 },
      { projectId: null, projectName: null, projectColor: null, totalDuration: 3600, entryCount: 1 },
    ])
    expect(body.byTag.map((t: any) => [t.tagId, t.totalDuration, t.entryCount])).toEqual([
      [ops.id, 10800, 2],
      [review.id, 7200, 1],
    ])
    expect(body.byDay).toEqual([
      { date: '2030-03-02', totalDuration: 9000 },
      { date: '2030-03-04', totalDuration: 3600 },
      { date: '2030-03-05', totalDuration: 3600 },
    ])
    expect(body.byDayByProject.map((r: any) => [r.date, r.projectName, r.totalDuration])).toEqual([
      ['2030-03-02', 'Site', 7200],
      ['2030-03-02', 'Docs', 1800],
      ['2030-03-04', 'Docs', 3600],
      ['2030-03-05', null, 3600],
    ])
    expect(body.byDayByTag.map((r: any) => [r.date, r.tagName, r.totalDuration])).toEqual([
      ['2030-03-02', 'ops', 7200],
      ['2030-03-02', 'review', 7200],
      ['2030-03-04', 'ops', 3600],
    ])
    expect(body.entries.map((e: any) => e.description)).toEqual(['d', 'c', 'b', 'a'])
    expect(body.entries[0]).toMatchObject({ project: null, timeEntryTags: [], links: [], billable: true, duration: 3600 })
  })

  it('counts a running entry as no time', async () => {
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-03T12:00:00Z' } })
    await seed(ada.base, { entries: [{ email, startTime: '2030-03-03T10:00:00Z' }] })
    const { body } = await detailed({ from: '2030-03-03T00:00:00.000Z', to: '2030-03-03T23:59:59.999Z' })
    expect(body.summary).toMatchObject({ totalDuration: 0, entryCount: 1, avgPerDay: 0, earnings: [] })
    expect(body.entries[0].duration).toBeNull()
  })

  it.each([
    ['', 400],
    ['?from=2030-03-01T00:00:00Z', 400],
    ['?from=2030-03-02T00:00:00Z&to=2030-03-01T00:00:00Z', 400],
    ['?from=nonsense&to=2030-03-01T00:00:00Z', 400],
    ['?from=2030-03-01&to=2030-03-01', 200],
  ])('answers %s with %i', async (query, status) => {
    expect((await req('GET', `/api/reports/detailed${query}`)).status).toBe(status)
  })

  it("needs sign-in, and a manager's role for another member's report", async () => {
    expect((await call(ada.base, `/api/reports/detailed?from=${MARCH.from}&to=${MARCH.to}`)).status).toBe(401)
    const { users, workspaces } = await seed(ada.base, {
      users: [{ email: 'bo@example.test' }],
      workspaces: [{ name: 'Team', owner: email, members: [{ email: 'bo@example.test', role: 'member' }] }],
    })
    const path = `/api/reports/detailed?from=${MARCH.from}&to=${MARCH.to}&memberId=${ada.user.id}`
    expect((await call(ada.base, path, { token: users[0]!.token, workspace: workspaces[0]!.id })).status).toBe(403)
    const asOwner = `/api/reports/detailed?from=${MARCH.from}&to=${MARCH.to}&memberId=${users[0]!.id}`
    expect((await call(ada.base, asOwner, { token: ada.user.token, workspace: workspaces[0]!.id })).status).toBe(200)
  })
})

describe('whose entries and whose days', () => {
  /** A team of Ada (owner) and Bo (member), one entry each in the team, and one of Ada's in her own workspace. */
  async function seedTeam() {
    const { users, workspaces } = await seed(ada.base, {
      users: [{ email: 'bo@example.test' }],
      workspaces: [{ name: 'Team', owner: email, members: [{ email: 'bo@example.test', role: 'member' }] }],
      entries: [
        { email, workspace: 'Team', description: 'ada', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T11:00:00Z' },
        { email: 'bo@example.test', workspace: 'Team', description: 'bo', startTime: '2030-03-03T09:00:00Z', endTime: '2030-03-03T10:00:00Z' },
        { email, description: 'personal', startTime: '2030-03-02T12:00:00Z', endTime: '2030-03-02T13:00:00Z' },
      ],
    })
    return { bo: users[0]!, team: workspaces[0]!.id }
  }
  const path = `/api/reports/detailed?from=${MARCH.from}&to=${MARCH.to}`

  it.each([
    ['the owner', 'ada', ['bo', 'ada'], 10800],
    ['a member', 'bo', ['bo'], 3600],
  ])('answers "all members" to %s with the entries they may read', async (_, who, descriptions, total) => {
    const { bo, team } = await seedTeam()
    const token = who === 'ada' ? ada.user.token : bo.token
    const { body } = await call(ada.base, path, { token, workspace: team })
    expect(body.entries.map((e: any) => e.description)).toEqual(descriptions)
    expect(body.summary).toMatchObject({ totalDuration: total, entryCount: descriptions.length, avgPerDay: Math.round(total / 7) })
  })

  it("lets the owner put every member's entries into a PDF, and a member only their own", async () => {
    const { bo, team } = await seedTeam()
    const { body: all } = await call(ada.base, path, { token: ada.user.token, workspace: team })
    const ids = all.entries.map((e: any) => e.id)
    const exportPdf = (token: string) => call(ada.base, '/api/reports/export-pdf', { token, workspace: team, body: { entryIds: ids, ...MARCH } })
    // Past the check of the entries, this service has no print view to render.
    expect((await exportPdf(ada.user.token)).status).toBe(503)
    expect((await exportPdf(bo.token)).status).toBe(400)
  })

  // New York is 5 hours behind UTC in March 2030 (summer time starts on the 10th).
  const NEW_YORK = { from: '2030-03-01T05:00:00.000Z', to: '2030-03-08T04:59:59.999Z' }
  const inZone = (timeZone: string) => ({ token: ada.user.token, headers: { 'X-Time-Zone': timeZone } })

  it("counts and buckets days in the user's zone", async () => {
    await seed(ada.base, {
      entries: [
        // 22:00 on 1 March in New York, the 2nd in UTC.
        { email, description: 'late', startTime: '2030-03-02T03:00:00Z', endTime: '2030-03-02T04:00:00Z' },
        { email, description: 'day', startTime: '2030-03-07T15:00:00Z', endTime: '2030-03-07T21:00:00Z' },
      ],
    })
    const query = new URLSearchParams(NEW_YORK).toString()
    const { body } = await call(ada.base, `/api/reports/detailed?${query}`, inZone('America/New_York'))
    expect(body.byDay).toEqual([
      { date: '2030-03-01', totalDuration: 3600 },
      { date: '2030-03-07', totalDuration: 21600 },
    ])
    // 1 to 7 March: 7 days, not the 8 UTC days the bounds touch.
    expect(body.summary.avgPerDay).toBe(3600)

    const t = (await call(ada.base, '/__test/pdf-token', { body: { email, ...NEW_YORK }, headers: { 'X-Time-Zone': 'America/New_York' } })).body.token
    const pdf = (await call(ada.base, `/api/reports/pdf-data?token=${encodeURIComponent(t)}`)).body
    expect(pdf).toMatchObject({ dateFrom: '2030-03-01', dateTo: '2030-03-07', avgPerDay: 3600 })
    expect(pdf.entries.map((e: any) => e.date)).toEqual(['2030-03-01', '2030-03-07'])
  })

  it.each(['Mars/Olympus', '1'])('refuses the time zone %j', async (timeZone) => {
    const { status, body } = await call(ada.base, `/api/reports/detailed?from=${MARCH.from}&to=${MARCH.to}`, inZone(timeZone))
    expect(status).toBe(400)
    expect(body.statusMessage).toBe('X-Time-Zone must name an IANA time zone such as Europe/Prague')
  })
})

describe('print view data', () => {
  const token = async (body: Record<string, unknown> = {}) =>
    (await call(ada.base, '/__test/pdf-token', { body: { email, ...MARCH, ...body } })).body.token as string
  const pdfData = (t: string) => call(ada.base, `/api/reports/pdf-data?token=${encodeURIComponent(t)}`)

  it("answers a token's entries once, oldest first, with the day segments by project", async () => {
    const { entries } = await seedWeek()
    const t = await token({ entryIds: [entries[2]!.id, entries[0]!.id] })
    const { status, body } = await pdfData(t)
    expect(status).toBe(200)
    expect(body).toMatchObject({
      workspaceName: expect.any(String),
      dateFrom: '2030-03-01',
      dateTo: '2030-03-07',
      totalDuration: 10800,
      billableDuration: 10800,
      avgPerDay: Math.round(10800 / 7),
      entryCount: 2,
      earnings: [
        { total: 20000, currency: 'CZK' },
        { total: 6000, currency: 'EUR' },
      ],
      byProject: [
        { name: 'Site', duration: 7200 },
        { name: 'Docs', duration: 3600 },
      ],
      byTag: [
        { name: 'ops', duration: 10800 },
        { name: 'review', duration: 7200 },
      ],
    })
    expect(body.byDay).toEqual([
      { date: '2030-03-02', total: 7200, segments: [{ duration: 7200, color: expect.any(String) }] },
      { date: '2030-03-04', total: 3600, segments: [{ duration: 3600, color: expect.any(String) }] },
    ])
    expect(body.entries).toEqual([
      { date: '2030-03-02', description: 'a', projectName: 'Site', projectColor: expect.any(String), tags: ['ops', 'review'], durationSeconds: 7200, billable: true },
      { date: '2030-03-04', description: 'c', projectName: 'Docs', projectColor: expect.any(String), tags: ['ops'], durationSeconds: 3600, billable: true },
    ])
    expect((await pdfData(t)).status).toBe(401)
  })

  it("refuses a missing, unknown or expired token, and leaves out entries that are not the user's", async () => {
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-10T12:00:00Z' } })
    const { users, entries } = await seed(ada.base, {
      users: [{ email: 'bo@example.test' }],
      entries: [{ email: 'bo@example.test', description: 'secret', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T10:00:00Z' }],
    })
    expect(users).toHaveLength(1)
    expect((await call(ada.base, '/api/reports/pdf-data')).status).toBe(401)
    expect((await pdfData('not-a-token')).status).toBe(401)
    const expiring = await token()
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-10T12:01:00Z' } })
    expect((await pdfData(expiring)).status).toBe(401)
    const foreign = await pdfData(await token({ entryIds: [entries[0]!.id] }))
    expect(foreign.body).toMatchObject({ entryCount: 0, entries: [], totalDuration: 0 })
  })
})

describe('PDF export', () => {
  it('takes only the caller’s own entries and a range, and needs the print view served', async () => {
    const { entries } = await seedWeek()
    const { entries: others } = await seed(ada.base, {
      users: [{ email: 'bo@example.test' }],
      entries: [{ email: 'bo@example.test', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T10:00:00Z' }],
    })
    const exportPdf = (body: unknown) => req('POST', '/api/reports/export-pdf', body)
    expect((await exportPdf({ entryIds: [], ...MARCH })).status).toBe(400)
    expect((await exportPdf({ entryIds: [others[0]!.id], ...MARCH })).status).toBe(400)
    expect((await exportPdf({ entryIds: [entries[0]!.id] })).status).toBe(400)
    const unserved = await exportPdf({ entryIds: [entries[0]!.id], ...MARCH })
    expect(unserved.status).toBe(503)
    expect(unserved.body.statusMessage).toBe('This service does not serve the print view')
  })
})

// A browser started on a busy machine can take long; these are not timing tests.
describe('renderPdf', { timeout: 120_000 }, () => {
  const page = (html: string) => `data:text/html,${encodeURIComponent(html)}`

  it('prints once the page marks itself ready', async () => {
    const pdf = await renderPdf(page('<p id="pdf-ready">Ready</p>'), { browserPath: '/usr/bin/chromium', timeoutMs: 50_000 })
    expect(pdf.subarray(0, 4).toString()).toBe('%PDF')
  })

  it.each([
    { name: 'a browser that cannot start', browserPath: '/nonexistent/chromium', html: '<p id="pdf-ready"></p>', timeoutMs: 30_000, status: 502 },
    { name: 'a page that never gets ready', browserPath: '/usr/bin/chromium', html: '<p>Loading</p>', timeoutMs: 3_000, status: 504 },
  ])('fails with a clear status for $name', async ({ browserPath, html, timeoutMs, status }) => {
    await expect(renderPdf(page(html), { browserPath, timeoutMs })).rejects.toMatchObject({ status })
  })
})

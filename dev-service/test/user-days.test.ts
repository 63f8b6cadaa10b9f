import { describe, expect, it } from 'vitest'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const email = 'ada@example.test'

// Thursday 2026-12-17 05:00 UTC: 10:45 on Thursday in Kathmandu (+05:45), 19:00 on Wednesday the 16th in
// Honolulu (-10:00). The service itself runs in UTC.
const NOW = '2026-12-17T05:00:00Z'

/**
 * One project billed $50/h from December 1 and $80/h from December 17, a daily goal of 2 h, and entries whose
 * days differ by zone (Kathmandu / Honolulu / UTC):
 */
async function seedDays() {
  await call(ada.base, '/__test/clock', { body: { now: NOW } })
  const entry = (description: string, startTime: string, endTime: string | null, billable: boolean, tagNames: string[] = []) =>
    ({ email, description, projectName: 'Site', startTime, endTime, billable, tagNames })
  const { projects, workspaces } = await seed(ada.base, {
    projects: [{ email, name: 'Site' }],
    tags: [{ email, name: 'ops' }],
    entries: [
      // Dec 1 02:00 / Nov 30 10:15 / Nov 30 20:15: a month apart at the month's start.
      entry('first', '2026-11-30T20:15:00Z', '2026-11-30T21:15:00Z', false, ['ops']),
      // Tue 15 10:00 / Mon 14 18:15 / Tue 15.
      entry('tue', '2026-12-15T04:15:00Z', '2026-12-15T05:15:00Z', false),
      // Wed 16 10:00 / Tue 15 18:15 / Wed 16.
      entry('wed', '2026-12-16T04:15:00Z', '2026-12-16T05:15:00Z', false),
      // Thu 17 00:45-02:15 / Wed 16 09:00-10:30 / Wed 16: today in Kathmandu and in Honolulu, yesterday in UTC.
      entry('thu', '2026-12-16T19:00:00Z', '2026-12-16T20:30:00Z', true),
      // Running since Wed 22:45 / Wed 07:00 / Wed 17:00.
      entry('timer', '2026-12-16T17:00:00Z', null, true),
      // Fri 18 10:00 / Thu 17 18:15 / Fri 18: not begun yet.
      entry('fri', '2026-12-18T04:15:00Z', '2026-12-18T05:15:00Z', true),
    ],
  })
  const site = projects[0]!.id
  await ada.req('PUT', `/api/projects/${site}`, { currency: 'USD' })
  await ada.req('POST', `/api/projects/${site}/rate`, { rate: 5000, effectiveFrom: '2026-12-01' })
  await ada.req('POST', `/api/projects/${site}/rate`, { rate: 8000, effectiveFrom: '2026-12-17' })
  await ada.req('POST', '/api/goals', { type: 'daily', targetSeconds: 7200 })
  return { site, workspace: workspaces[0]?.id ?? ada.user.workspaceId }
}

const H = 3600
const days = (rows: Record<string, number>) => Object.entries(rows).map(([date, total]) => [date, total])
// Whole and half hours at whole rates: each sum is exact, so its exact figure is 3600 times the total.
const usd = (cents: number) => [{ total: cents, currency: 'USD', rateSeconds: String(cents * 3600) }]

describe("figures counted in the user's days", () => {
  it.each([
    {
      zone: 'Asia/Kathmandu',
      name: 'Asia/Kathmandu',
      week: { from: '2026-12-13T18:15:00.000Z', to: '2026-12-20T18:14:59.999Z' },
      summary: { hoursToday: 1.5 * H, hoursWeek: 4.5 * H, hoursMonth: 5.5 * H, earningsMonth: usd(20000) },
      dailyHours: days({ '2026-12-01': H, '2026-12-15': H, '2026-12-16': H, '2026-12-17': 1.5 * H, '2026-12-18': H }),
      streak: { streak: 3, longestStreak: 3, isNewPersonalBest: true },
      goal: 1.5 * H,
      calendar: days({ '2026-12-01': H, '2026-12-15': H, '2026-12-16': H, '2026-12-17': 1.5 * H, '2026-12-18': H }),
      dailyTotals: days({ '2026-12-01': H, '2026-12-15': H, '2026-12-16': H, '2026-12-17': 1.5 * H, '2026-12-18': H }),
      weekDays: days({ '2026-12-15': H, '2026-12-16': H, '2026-12-17': 1.5 * H, '2026-12-18': H }),
      weekEarnings: usd(20000),
      project: { totalDuration: 5.5 * H, monthDuration: 5.5 * H, earnings: usd(20000) },
      tagMonth: H,
      // Started today, in its whole; the timer began yesterday, and Friday has not begun.
      team: { hoursToday: 1.5 * H, hoursWeek: 15.5 * H, hoursMonth: 16.5 * H },
      trends: days({ '2026-12-15': H, '2026-12-16': 13 * H, '2026-12-17': 1.5 * H }),
      today: ['thu'],
      generatedOn: '2026-12-17',
    },
    {
      zone: 'Pacific/Honolulu',
      name: 'Pacific/Honolulu',
      week: { from: '2026-12-14T10:00:00.000Z', to: '2026-12-21T09:59:59.999Z' },
      summary: { hoursToday: 1.5 * H, hoursWeek: 4.5 * H, hoursMonth: 4.5 * H, earningsMonth: usd(15500) },
      dailyHours: days({ '2026-12-14': H, '2026-12-15': H, '2026-12-16': 1.5 * H, '2026-12-17': H }),
      streak: { streak: 3, longestStreak: 3, isNewPersonalBest: true },
      goal: 1.5 * H,
      calendar: days({ '2026-12-14': H, '2026-12-15': H, '2026-12-16': 1.5 * H, '2026-12-17': H }),
      dailyTotals: days({ '2026-11-30': H, '2026-12-14': H, '2026-12-15': H, '2026-12-16': 1.5 * H, '2026-12-17': H }),
      weekDays: days({ '2026-12-14': H, '2026-12-15': H, '2026-12-16': 1.5 * H, '2026-12-17': H }),
      weekEarnings: usd(15500),
      project: { totalDuration: 5.5 * H, monthDuration: 4.5 * H, earnings: usd(15500) },
      tagMonth: 0,
      team: { hoursToday: 13.5 * H, hoursWeek: 15.5 * H, hoursMonth: 15.5 * H },
      trends: days({ '2026-12-14': H, '2026-12-15': H, '2026-12-16': 13.5 * H }),
      today: ['fri'],
      generatedOn: '2026-12-16',
    },
    {
      // No zone named: the service's own.
      zone: undefined,
      name: 'the service zone (UTC)',
      week: { from: '2026-12-14T00:00:00.000Z', to: '2026-12-20T23:59:59.999Z' },
      summary: { hoursToday: 0, hoursWeek: 4.5 * H, hoursMonth: 4.5 * H, earningsMonth: usd(15500) },
      dailyHours: days({ '2026-12-15': H, '2026-12-16': 2.5 * H, '2026-12-18': H }),
      streak: { streak: 2, longestStreak: 2, isNewPersonalBest: true },
      goal: 0,
      calendar: days({ '2026-12-15': H, '2026-12-16': 2.5 * H, '2026-12-18': H }),
      dailyTotals: days({ '2026-11-30': H, '2026-12-15': H, '2026-12-16': 2.5 * H, '2026-12-18': H }),
      weekDays: days({ '2026-12-15': H, '2026-12-16': 2.5 * H, '2026-12-18': H }),
      weekEarnings: usd(15500),
      project: { totalDuration: 5.5 * H, monthDuration: 4.5 * H, earnings: usd(15500) },
      tagMonth: 0,
      team: { hoursToday: 0, hoursWeek: 15.5 * H, hoursMonth: 15.5 * H },
      trends: days({ '2026-12-15': H, '2026-12-16': 14.5 * H }),
      today: [],
      generatedOn: '2026-12-17',
    },
  ])('in $name', async (c) => {
    const { site, workspace } = await seedDays()
    const headers: Record<string, string> = c.zone ? { 'X-Time-Zone': c.zone } : {}
    const get = async (path: string, body?: unknown) => {
      const answer = await call(ada.base, path, { token: ada.user.token, headers, body })
      expect(answer.status, path).toBe(200)
      return answer.body
    }
    const sorted = (rows: any[], total: string) => rows.map((r) => [r.date, r[total]]).sort(([a], [b]) => (a < b ? -1 : 1))

    const summary = await get('/api/reports/summary')
    expect(summary).toMatchObject({ ...c.summary, ...c.streak })
    expect(sorted(summary.dailyHours, 'total')).toEqual(c.dailyHours)
    expect(summary.goals.map((g: any) => g.currentSeconds)).toEqual([c.goal])
    expect(summary.projectHours.map((p: any) => p.total)).toEqual([c.summary.hoursMonth])

    expect((await get('/api/goals/progress')).map((g: any) => g.currentSeconds)).toEqual([c.goal])
    expect(await get('/api/streak/current')).toEqual(c.streak)
    expect(sorted((await get('/api/reports/calendar?year=2026&month=12')).days, 'totalDuration')).toEqual(c.calendar)
    expect(sorted((await get('/api/time-entries/daily-totals')).dailyTotals, 'totalDuration')).toEqual(c.dailyTotals)
    expect((await get('/api/time-entries?from=2026-12-17&to=2026-12-17')).entries.map((e: any) => e.description)).toEqual(c.today)

    const report = await get(`/api/reports/detailed?from=${c.week.from}&to=${c.week.to}`)
    expect([sorted(report.byDay, 'totalDuration'), report.summary.earnings]).toEqual([c.weekDays, c.weekEarnings])

    expect((await get('/api/projects/stats'))[site]).toEqual(c.project)
    expect(Object.values(await get('/api/tags/stats')).map((t: any) => t.monthDuration)).toEqual([c.tagMonth])

    const team = await get(`/api/workspaces/${workspace}/dashboard`)
    expect(team).toMatchObject(c.team)
    expect(team.dailyTrends.map((d: any) => [d.date, d.total])).toEqual(c.trends)

    const { token } = await get('/__test/pdf-token', { email, ...c.week })
    const pdf = await get(`/api/reports/pdf-data?token=${encodeURIComponent(token)}`)
    expect(pdf).toMatchObject({ dateFrom: '2026-12-14', dateTo: '2026-12-20', generatedOn: c.generatedOn, earnings: c.weekEarnings })
    expect(pdf.byDay.map((d: any) => [d.date, d.total])).toEqual(c.weekDays)
  })

  it.each(['/api/reports/summary', '/api/streak/current', '/api/reports/calendar?year=2026&month=12', '/api/time-entries/daily-totals'])(
    'refuses a zone that does not exist on %s',
    async (path) => {
      const { status, body } = await call(ada.base, path, { token: ada.user.token, headers: { 'X-Time-Zone': 'Mars/Olympus' } })
      expect([status, body.statusMessage]).toEqual([400, 'X-Time-Zone must name an IANA time zone such as Europe/Prague'])
    },
  )
})

describe('"All members" on the dashboard and the calendar', () => {
  // Ada owns a team with Bo (a member) and Cy (an admin); each tracked one hour there today.
  async function seedTeam() {
    await call(ada.base, '/__test/clock', { body: { now: NOW } })
    const { users, workspaces } = await seed(ada.base, {
      users: [{ email: 'bo@example.test' }, { email: 'cy@example.test' }],
      workspaces: [{ name: 'Team', owner: email, members: [{ email: 'bo@example.test', role: 'member' }, { email: 'cy@example.test', role: 'admin' }] }],
    })
    const team = workspaces[0]!.id
    await seed(ada.base, {
      projects: [{ email, workspace: 'Team', name: 'Shared' }],
      entries: [email, 'bo@example.test', 'cy@example.test'].map((who, i) => ({
        email: who, workspace: 'Team', projectName: 'Shared', startTime: `2026-12-17T0${i + 1}:00:00Z`, endTime: `2026-12-17T0${i + 2}:00:00Z`,
      })),
    })
    const tokens: Record<string, string> = { ada: ada.user.token, bo: users[0]!.token, cy: users[1]!.token }
    return { team, tokens }
  }

  it.each([
    ['the owner', 'ada', 3 * H],
    ['an admin', 'cy', 3 * H],
    ['a member', 'bo', H],
  ])('count for %s every member they may read', async (_, who, seconds) => {
    const { team, tokens } = await seedTeam()
    const read = async (path: string) => (await call(ada.base, path, { token: tokens[who], workspace: team })).body
    const summary = await read('/api/reports/summary')
    expect([summary.hoursToday, summary.projectHours.map((p: any) => p.total)]).toEqual([seconds, [seconds]])
    expect((await read('/api/reports/calendar?year=2026&month=12')).days.map((d: any) => [d.date, d.totalDuration])).toEqual([['2026-12-17', seconds]])
  })
})

describe("a project's and a tag's time this month", () => {
  // One planned hour on 2026-12-31 18:30-19:30 UTC: January 1 00:15 in Kathmandu, still December 31 in
  // Honolulu and in UTC. Next month's time is not this month's.
  it.each([
    ['Asia/Kathmandu', 0],
    ['Pacific/Honolulu', H],
    ['UTC', H],
  ])('in %s counts %i seconds', async (zone, month) => {
    await call(ada.base, '/__test/clock', { body: { now: NOW } })
    const { projects, tags } = await seed(ada.base, {
      projects: [{ email, name: 'Site' }],
      tags: [{ email, name: 'ops' }],
      entries: [{ email, projectName: 'Site', tagNames: ['ops'], startTime: '2026-12-31T18:30:00Z', endTime: '2026-12-31T19:30:00Z' }],
    })
    const get = async (path: string) => (await call(ada.base, path, { token: ada.user.token, headers: { 'X-Time-Zone': zone } })).body
    expect((await get('/api/projects/stats'))[projects[0]!.id]).toMatchObject({ totalDuration: H, monthDuration: month })
    expect((await get('/api/tags/stats'))[tags[0]!.id]).toEqual({ totalDuration: H, monthDuration: month })
  })
})

import { describe, expect, it } from 'vitest'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const email = 'ada@example.test'

// On these Sundays the clock skips midnight (00:00 becomes 01:00). Entries at Saturday 23:30 to Sunday
// 01:00 (30 minutes) and Sunday 10:00 to 10:45; "now" is Sunday 12:00.
describe.each([
  { zone: 'America/Santiago', saturday: '2026-09-05', sunday: '2026-09-06', late: ['2026-09-06T03:30:00Z', '2026-09-06T04:00:00Z'], morning: ['2026-09-06T13:00:00Z', '2026-09-06T13:45:00Z'], now: '2026-09-06T15:00:00Z' },
  { zone: 'America/Havana', saturday: '2026-03-07', sunday: '2026-03-08', late: ['2026-03-08T04:30:00Z', '2026-03-08T05:00:00Z'], morning: ['2026-03-08T14:00:00Z', '2026-03-08T14:45:00Z'], now: '2026-03-08T16:00:00Z' },
])('in $zone on $sunday, whose clock skips midnight', ({ zone, saturday, sunday, late, morning, now }) => {
  async function seedSunday() {
    await call(ada.base, '/__test/clock', { body: { now } })
    const entry = (description: string, [startTime, endTime]: string[]) => ({ email, description, startTime, endTime })
    const { workspaces } = await seed(ada.base, {
      workspaces: [{ name: 'Team', owner: email, members: [] }],
      entries: [entry('late', late), entry('morning', morning)].map((e) => ({ ...e, workspace: 'Team' })),
    })
    const team = workspaces[0]!.id
    await call(ada.base, '/api/goals', { token: ada.user.token, workspace: team, body: { type: 'daily', targetSeconds: 3600 } })
    const get = async (path: string) => {
      const answer = await call(ada.base, path, { token: ada.user.token, workspace: team, headers: { 'X-Time-Zone': zone } })
      expect(answer.status, path).toBe(200)
      return answer.body
    }
    return { get, team }
  }
  const byDate = (rows: any[]) => rows.map((d) => [d.date, d.total]).sort(([a], [b]) => (a < b ? -1 : 1))

  it("counts today from Sunday's first instant, not from Saturday 23:00", async () => {
    const { get, team } = await seedSunday()
    const summary = await get('/api/reports/summary')
    expect([summary.hoursToday, summary.hoursWeek, summary.goals.map((g: any) => g.currentSeconds)]).toEqual([2700, 4500, [2700]])
    expect(byDate(summary.dailyHours)).toEqual([[saturday, 1800], [sunday, 2700]])
    expect((await get('/api/goals/progress')).map((g: any) => g.currentSeconds)).toEqual([2700])
    const dashboard = await get(`/api/workspaces/${team}/dashboard`)
    expect([dashboard.hoursToday, dashboard.memberBreakdown.map((m: any) => m.hoursToday)]).toEqual([2700, [2700]])
    expect(byDate(dashboard.dailyTrends)).toEqual([[saturday, 1800], [sunday, 2700]])
  })
})

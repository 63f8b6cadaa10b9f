import { describe, expect, it } from 'vitest'
import { call, seed, useService } from './helpers.js'

let base = ''
useService((b) => (base = b))

// Wednesday 2030-01-16 12:00 UTC: 07:00 in New York (UTC-5), whose week began on Monday the 14th at 05:00 UTC.
async function seedTeam() {
  await call(base, '/__test/clock', { body: { now: '2030-01-16T12:00:00Z' } })
  const { users, workspaces } = await seed(base, {
    users: [{ email: 'owner@example.test', name: 'Owner' }, { email: 'member@example.test', name: 'Member' }],
    workspaces: [{ name: 'Team', owner: 'owner@example.test', members: [{ email: 'member@example.test', role: 'member' }] }],
  })
  await seed(base, {
    entries: [
      // Running since 22:00 New York time yesterday.
      { email: 'member@example.test', workspace: 'Team', startTime: '2030-01-16T03:00:00Z', endTime: null },
      // Later today: not tracked yet.
      { email: 'owner@example.test', workspace: 'Team', startTime: '2030-01-16T15:00:00Z', endTime: '2030-01-16T16:00:00Z' },
      // 23:00 to 01:00 New York time across last midnight.
      { email: 'owner@example.test', workspace: 'Team', startTime: '2030-01-16T04:00:00Z', endTime: '2030-01-16T06:00:00Z' },
      // Sunday 23:30 to Monday 00:30 New York time, across the start of the week.
      { email: 'owner@example.test', workspace: 'Team', startTime: '2030-01-14T04:30:00Z', endTime: '2030-01-14T05:30:00Z' },
    ],
  })
  const [owner, member] = users
  return { owner: owner!, member: member!, team: workspaces[0]!.id }
}

describe('team overview', () => {
  it.each([
    // Today: 7h of the running timer and 1h after midnight; the week adds yesterday's 2h + 1h and Monday's 30m.
    ['America/New_York', { hoursToday: 28800, hoursWeek: 41400, hoursMonth: 43200 }, { member: [25200, 32400, 32400], owner: [3600, 9000, 10800] },
      [['2030-01-13', 1800], ['2030-01-14', 1800], ['2030-01-15', 10800], ['2030-01-16', 28800]]],
    // In UTC all of the timer, the night entry and Monday's entry fall on their own days.
    ['UTC', { hoursToday: 39600, hoursWeek: 43200, hoursMonth: 43200 }, { member: [32400, 32400, 32400], owner: [7200, 10800, 10800] },
      [['2030-01-14', 3600], ['2030-01-16', 39600]]],
  ])('counts in the days of %s the part of each entry up to now', async (tz, totals, perMember, trends) => {
    const { owner, member, team } = await seedTeam()
    const { status, body } = await call(base, `/api/workspaces/${team}/dashboard?tz=${encodeURIComponent(tz)}`, { token: member.token })
    expect(status).toBe(200)
    expect(body).toMatchObject(totals)
    const figures = (userId: string) => {
      const row = body.memberBreakdown.find((m: { userId: string }) => m.userId === userId)
      return [row.hoursToday, row.hoursWeek, row.hoursMonth]
    }
    expect({ member: figures(member.id), owner: figures(owner.id) }).toEqual(perMember)
    expect(body.dailyTrends.map((d: { date: string; total: number }) => [d.date, d.total])).toEqual(trends)
    expect(body.projectBreakdown).toEqual([{ projectName: '', projectColor: '', memberCount: 2, total: totals.hoursMonth }])
  })

  it('refuses a time zone that does not exist', async () => {
    const { owner, team } = await seedTeam()
    const { status, body } = await call(base, `/api/workspaces/${team}/dashboard?tz=Mars%2FOlympus`, { token: owner.token })
    expect([status, body.statusMessage]).toEqual([400, 'tz must name a time zone, such as "Europe/Berlin"'])
  })
})

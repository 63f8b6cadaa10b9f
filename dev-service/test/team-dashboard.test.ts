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
    // Every entry counts whole on the day it started: today holds nothing yet (the timer and the night entry began
    // yesterday); the week holds those two (9h + 2h), not Sunday's entry that ran into Monday.
    ['America/New_York', { hoursToday: 0, hoursWeek: 39600, hoursMonth: 43200 }, { member: [0, 32400, 32400], owner: [0, 7200, 10800] },
      [['2030-01-13', 3600], ['2030-01-15', 39600]]],
    // In UTC all of the timer, the night entry and Monday's entry fall on their own days.
    ['UTC', { hoursToday: 39600, hoursWeek: 43200, hoursMonth: 43200 }, { member: [32400, 32400, 32400], owner: [7200, 10800, 10800] },
      [['2030-01-14', 3600], ['2030-01-16', 39600]]],
  ])('counts in the days of %s each entry on the day it started, up to now', async (zone, totals, perMember, trends) => {
    const { owner, member, team } = await seedTeam()
    const { status, body } = await call(base, `/api/workspaces/${team}/dashboard`, { token: member.token, headers: { 'X-Time-Zone': zone } })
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
    const { status, body } = await call(base, `/api/workspaces/${team}/dashboard`, { token: owner.token, headers: { 'X-Time-Zone': 'Mars/Olympus' } })
    expect([status, body.statusMessage]).toEqual([400, 'X-Time-Zone must name an IANA time zone such as Europe/Prague'])
  })
})

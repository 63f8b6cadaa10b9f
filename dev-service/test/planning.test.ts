import { describe, expect, it } from 'vitest'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const req = ada.req

const block = (startTime: string, endTime: string, extra: Record<string, unknown> = {}) => ({ description: 'Plan', projectId: null, startTime, endTime, ...extra })

describe('scheduled entries', () => {
  it('creates, lists by range, changes and deletes a planned block', async () => {
    const { projects } = await seed(ada.base, { projects: [{ email: 'ada@example.test', name: 'Site', color: '#123456' }] })
    const made = await req('POST', '/api/scheduled-entries', block('2030-03-06T09:00:00Z', '2030-03-06T10:30:00Z', { projectId: projects[0]!.id }))
    expect(made.status).toBe(201)
    expect(made.body).toMatchObject({ description: 'Plan', projectId: projects[0]!.id, project: { name: 'Site', color: '#123456' }, duration: 5400 })
    await req('POST', '/api/scheduled-entries', block('2030-03-07T09:00:00Z', '2030-03-07T10:00:00Z'))

    const day = await req('GET', '/api/scheduled-entries?from=2030-03-06T00:00:00.000Z&to=2030-03-06T23:59:59.999Z')
    expect(day.body.entries.map((e: any) => e.id)).toEqual([made.body.id])

    const moved = await req('PUT', `/api/scheduled-entries/${made.body.id}`, { endTime: '2030-03-06T11:00:00Z' })
    expect(moved.body).toMatchObject({ startTime: '2030-03-06T09:00:00.000Z', endTime: '2030-03-06T11:00:00.000Z', description: 'Plan', duration: 7200 })
    expect((await req('DELETE', `/api/scheduled-entries/${made.body.id}`)).status).toBe(204)
    expect((await req('GET', '/api/scheduled-entries')).body.entries).toHaveLength(1)
  })

  it.each([
    ['an end equal to the start', block('2030-03-06T09:00:00Z', '2030-03-06T09:00:00Z'), 'End time must be after the start time'],
    ['an end before the start', block('2030-03-06T09:00:00Z', '2030-03-06T08:00:00Z'), 'End time must be after the start time'],
    ['no end', { startTime: '2030-03-06T09:00:00Z' }, 'endTime is required'],
    ['a start that is no instant', block('yesterday', '2030-03-06T08:00:00Z'), 'startTime must be an ISO 8601 instant'],
  ])('refuses %s with a clear 400', async (_case, body, message) => {
    const res = await req('POST', '/api/scheduled-entries', body)
    expect(res.status).toBe(400)
    expect(res.body.statusMessage).toBe(message)
  })

  it('refuses a change that would end before the start and keeps the block', async () => {
    const made = await req('POST', '/api/scheduled-entries', block('2030-03-06T09:00:00Z', '2030-03-06T10:00:00Z'))
    const res = await req('PUT', `/api/scheduled-entries/${made.body.id}`, { startTime: '2030-03-06T10:15:00Z' })
    expect(res.status).toBe(400)
    expect((await req('GET', '/api/scheduled-entries')).body.entries[0]).toMatchObject({ startTime: '2030-03-06T09:00:00.000Z' })
  })

  it("shows another member's blocks to a workspace admin only, and never lets them change them", async () => {
    const { users, workspaces } = await seed(ada.base, {
      users: [{ email: 'boss@example.test' }, { email: 'bob@example.test' }],
      workspaces: [{ name: 'Team', owner: 'boss@example.test', members: [{ email: 'bob@example.test', role: 'member' }, { email: 'ada@example.test', role: 'member' }] }],
    })
    const [boss, bob] = users
    const team = workspaces[0]!.id
    const made = await call(ada.base, '/api/scheduled-entries', { token: bob!.token, workspace: team, body: block('2030-03-06T09:00:00Z', '2030-03-06T10:00:00Z') })
    const asBoss = await call(ada.base, `/api/scheduled-entries?memberId=${bob!.id}`, { token: boss!.token, workspace: team })
    expect(asBoss.body.entries.map((e: any) => e.id)).toEqual([made.body.id])
    expect((await call(ada.base, `/api/scheduled-entries?memberId=${bob!.id}`, { token: ada.user.token, workspace: team })).status).toBe(403)
    expect((await call(ada.base, `/api/scheduled-entries/${made.body.id}`, { token: boss!.token, workspace: team, method: 'DELETE' })).status).toBe(404)
    expect((await call(ada.base, `/api/scheduled-entries/${made.body.id}`, { token: bob!.token, method: 'DELETE' })).status).toBe(404)
  })
})

describe('calendar month', () => {
  it('gives per local day the tracked and planned seconds, counts and per-project split', async () => {
    await seed(ada.base, {
      projects: [{ email: 'ada@example.test', name: 'Site', color: '#123456' }],
      entries: [
        { email: 'ada@example.test', startTime: '2030-03-06T09:00:00Z', endTime: '2030-03-06T10:00:30Z', projectName: 'Site' },
        { email: 'ada@example.test', startTime: '2030-03-06T11:00:00Z', endTime: '2030-03-06T11:20:00Z' },
        { email: 'ada@example.test', startTime: '2030-03-31T23:00:00Z', endTime: '2030-04-01T01:00:00Z' },
        { email: 'ada@example.test', startTime: '2030-04-01T09:00:00Z', endTime: '2030-04-01T10:00:00Z' },
        { email: 'ada@example.test', startTime: '2030-03-07T09:00:00Z', endTime: null },
      ],
    })
    await req('POST', '/api/scheduled-entries', block('2030-03-06T14:00:00Z', '2030-03-06T15:00:00Z'))
    const month = await req('GET', '/api/reports/calendar?year=2030&month=3')
    expect(month.body).toEqual({
      year: 2030,
      month: 3,
      days: [
        {
          date: '2030-03-06', totalDuration: 4830, entryCount: 2, scheduledDuration: 3600, scheduledCount: 1,
          projects: [{ name: 'Site', color: '#123456', duration: 3630 }, { name: null, color: null, duration: 1200 }],
          scheduledProjects: [{ name: null, color: null, duration: 3600 }],
        },
        { date: '2030-03-31', totalDuration: 7200, entryCount: 1, scheduledDuration: 0, scheduledCount: 0, projects: [{ name: null, color: null, duration: 7200 }], scheduledProjects: [] },
      ],
    })
    expect((await req('GET', '/api/reports/calendar?year=2030&month=13')).status).toBe(400)
  })
})

describe('dashboard summary', () => {
  it('totals the day, Monday week and month to the second, with billable time, days, projects, tags and the streak', async () => {
    // Wednesday 2030-05-01 at noon: the week began on Monday 29 April, in the month before.
    await call(ada.base, '/__test/clock', { body: { now: '2030-05-01T12:00:00Z' } })
    await seed(ada.base, {
      projects: [{ email: 'ada@example.test', name: 'Site', color: '#123456' }],
      tags: [{ email: 'ada@example.test', name: 'bug', color: '#654321' }],
      entries: [
        { email: 'ada@example.test', startTime: '2030-04-28T09:00:00Z', endTime: '2030-04-28T10:00:00Z' }, // Sunday: last week
        { email: 'ada@example.test', startTime: '2030-04-29T09:00:00Z', endTime: '2030-04-29T09:00:07Z', projectName: 'Site' },
        { email: 'ada@example.test', startTime: '2030-04-30T09:00:00Z', endTime: '2030-04-30T10:00:00Z', billable: false, tagNames: ['bug'] },
        { email: 'ada@example.test', startTime: '2030-05-01T08:00:00Z', endTime: '2030-05-01T08:25:13Z', projectName: 'Site', tagNames: ['bug'] },
        { email: 'ada@example.test', startTime: '2030-05-01T11:00:00Z', endTime: null },
      ],
    })
    await req('POST', '/api/goals', { type: 'daily', targetSeconds: 3600 })
    const { body } = await req('GET', '/api/reports/summary')
    expect(body).toMatchObject({
      hoursToday: 1513, billableToday: 1513,
      hoursWeek: 3600 + 7 + 1513, billableWeek: 7 + 1513,
      hoursMonth: 1513, billableMonth: 1513,
      streak: 4, longestStreak: 4, isNewPersonalBest: true,
      projectHours: [{ projectId: expect.any(String), projectName: 'Site', projectColor: '#123456', total: 1513 }],
      goals: [{ type: 'daily', targetSeconds: 3600, currentSeconds: 1513 }],
    })
    expect(body.dailyHours).toEqual(expect.arrayContaining([{ date: '2030-04-29', total: 7 }, { date: '2030-04-30', total: 3600 }, { date: '2030-05-01', total: 1513 }]))
    expect(body.billableDailyHours).not.toContainEqual(expect.objectContaining({ date: '2030-04-30' }))
    expect(body.byDayByTag).toEqual(expect.arrayContaining([
      { date: '2030-04-30', tagId: expect.any(String), tagName: 'bug', tagColor: '#654321', totalDuration: 3600 },
      { date: '2030-05-01', tagId: expect.any(String), tagName: 'bug', tagColor: '#654321', totalDuration: 1513 },
    ]))
    expect(body.byDayByProject).toContainEqual({ date: '2030-04-30', projectId: null, projectName: null, projectColor: null, totalDuration: 3600 })
  })
})

import { describe, expect, it } from 'vitest'
import { streakOf } from '../src/routes/goals.js'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const req = ada.req

describe('goals', () => {
  it('replaces the goal of the same type and scope, or creates it; deletes', async () => {
    const first = await req('POST', '/api/goals', { type: 'daily', targetSeconds: 7200 })
    expect(first.body).toMatchObject({ type: 'daily', targetSeconds: 7200, projectId: null, tagId: null, billable: null, active: true })
    const replaced = await req('POST', '/api/goals', { type: 'daily', targetSeconds: 27000 })
    expect(replaced.body.id).toBe(first.body.id)
    const billable = await req('POST', '/api/goals', { type: 'daily', targetSeconds: 3600, billable: true })
    expect(billable.body.id).not.toBe(first.body.id)
    expect((await req('GET', '/api/goals')).body.map((g: any) => g.targetSeconds)).toEqual([27000, 3600])
    expect((await req('POST', '/api/goals', { type: 'monthly', targetSeconds: 1 })).status).toBe(400)
    expect((await req('DELETE', `/api/goals/${first.body.id}`)).status).toBe(204)
    expect((await req('GET', '/api/goals')).body).toHaveLength(1)
  })

  it('deletes a goal only in the active workspace: one of another workspace is not found and stays', async () => {
    const { workspaces } = await seed(ada.base, { workspaces: [{ name: 'Team', owner: 'ada@example.test' }] })
    const inTeam = (method: string, path: string, body?: unknown) =>
      call(ada.base, path, { token: ada.user.token, workspace: workspaces[0]!.id, method, body })
    const personal = (await req('POST', '/api/goals', { type: 'daily', targetSeconds: 3600 })).body
    const team = (await inTeam('POST', '/api/goals', { type: 'daily', targetSeconds: 7200 })).body

    expect((await inTeam('DELETE', `/api/goals/${personal.id}`)).status).toBe(404)
    expect((await req('DELETE', `/api/goals/${team.id}`)).status).toBe(404)
    expect((await req('GET', '/api/goals')).body.map((g: any) => g.id)).toEqual([personal.id])
    expect((await inTeam('GET', '/api/goals')).body.map((g: any) => g.id)).toEqual([team.id])
    expect((await inTeam('DELETE', `/api/goals/${team.id}`)).status).toBe(204)
    expect((await inTeam('GET', '/api/goals')).body).toEqual([])
  })

  it('counts finished time of the current day and week per goal (Monday weeks, local days)', async () => {
    // Wednesday 2030-03-06, 12:00 UTC.
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-06T12:00:00Z' } })
    const { projects, tags } = await seed(ada.base, {
      projects: [{ email: 'ada@example.test', name: 'Site', color: '#123456' }],
      tags: [{ email: 'ada@example.test', name: 'bug', color: '#654321' }],
      entries: [
        { email: 'ada@example.test', startTime: '2030-03-03T10:00:00Z', endTime: '2030-03-03T11:00:00Z' }, // Sunday before: other week
        { email: 'ada@example.test', startTime: '2030-03-04T10:00:00Z', endTime: '2030-03-04T11:00:00Z', projectName: 'Site' }, // Monday
        { email: 'ada@example.test', startTime: '2030-03-06T08:00:00Z', endTime: '2030-03-06T08:30:00Z', tagNames: ['bug'], billable: false },
        { email: 'ada@example.test', startTime: '2030-03-06T09:00:00Z', endTime: '2030-03-06T09:15:00Z', projectName: 'Site' },
        { email: 'ada@example.test', startTime: '2030-03-06T11:00:00Z', endTime: null },
      ],
    })
    await req('POST', '/api/goals', { type: 'daily', targetSeconds: 7200 })
    await req('POST', '/api/goals', { type: 'weekly', targetSeconds: 36000 })
    await req('POST', '/api/goals', { type: 'daily', targetSeconds: 3600, billable: true })
    await req('POST', '/api/goals', { type: 'weekly', targetSeconds: 3600, projectId: projects[0]!.id, tagId: null })
    await req('POST', '/api/goals', { type: 'daily', targetSeconds: 3600, projectId: null, tagId: tags[0]!.id })
    const progress = (await req('GET', '/api/goals/progress')).body
    expect(progress).toEqual([
      expect.objectContaining({ type: 'daily', billable: null, currentSeconds: 2700, targetSeconds: 7200 }),
      expect.objectContaining({ type: 'weekly', billable: null, currentSeconds: 6300 }),
      expect.objectContaining({ type: 'daily', billable: true, currentSeconds: 900 }),
      expect.objectContaining({ type: 'weekly', projectId: projects[0]!.id, projectName: 'Site', projectColor: '#123456', currentSeconds: 4500 }),
      expect.objectContaining({ type: 'daily', tagId: tags[0]!.id, tagName: 'bug', tagColor: '#654321', currentSeconds: 1800 }),
    ])
  })
})

describe('streak', () => {
  const days = (...keys: string[]) => new Set(keys)
  const today = '2030-03-10'

  it.each([
    [[], { streak: 0, longestStreak: 0, isNewPersonalBest: false }],
    [['2030-03-10'], { streak: 1, longestStreak: 1, isNewPersonalBest: true }],
    [['2030-03-08', '2030-03-09'], { streak: 2, longestStreak: 2, isNewPersonalBest: true }],
    [['2030-03-07', '2030-03-08'], { streak: 0, longestStreak: 2, isNewPersonalBest: false }],
    [['2030-03-01', '2030-03-02', '2030-03-03', '2030-03-09', '2030-03-10'], { streak: 2, longestStreak: 3, isNewPersonalBest: false }],
    [['2030-03-01', '2030-03-02', '2030-03-08', '2030-03-09', '2030-03-10'], { streak: 3, longestStreak: 3, isNewPersonalBest: true }],
    [['2030-03-01', '2030-03-02', '2030-03-09', '2030-03-10'], { streak: 2, longestStreak: 2, isNewPersonalBest: false }],
    [['2030-02-28', '2030-03-01', '2030-03-11'], { streak: 0, longestStreak: 2, isNewPersonalBest: false }],
  ])('days %j give %j', (keys, expected) => {
    expect(streakOf(days(...keys), today)).toEqual(expected)
  })

  it('answers the streak of the active workspace', async () => {
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-10T15:00:00Z' } })
    await seed(ada.base, {
      entries: ['2030-03-08', '2030-03-09', '2030-03-10'].map((d) => ({ email: 'ada@example.test', startTime: `${d}T09:00:00Z`, endTime: `${d}T10:00:00Z` })),
    })
    expect((await req('GET', '/api/streak/current')).body).toEqual({ streak: 3, longestStreak: 3, isNewPersonalBest: true })
  })
})

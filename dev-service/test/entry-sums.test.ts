// Every sum the service answers counts all of the entries it covers, beyond the 10,000 one entry list holds.
import { expect, it } from 'vitest'
import { call, seed, useService } from './helpers.js'

let base = ''
useService((b) => (base = b))

// 10,500 entries of 10 minutes today (Thursday 2030-01-31 in UTC), on one project with one tag.
const COUNT = 10_500
const SECONDS = COUNT * 600
let token = ''
let workspace = ''

async function seedHistory() {
  await call(base, '/__test/clock', { body: { now: '2030-01-31T23:00:00Z' } })
  const { users, projects, tags } = await seed(base, {
    users: [{ email: 'ada@example.test' }],
    projects: [{ email: 'ada@example.test', name: 'Site' }],
    tags: [{ email: 'ada@example.test', name: 'Deep' }],
  })
  ;({ token, workspaceId: workspace } = users[0]!)
  expect([projects.length, tags.length]).toEqual([1, 1])
  const start = Date.parse('2030-01-31T00:00:00Z')
  const entries = Array.from({ length: COUNT }, (_, i) => ({
    email: 'ada@example.test',
    startTime: new Date(start + i * 1000).toISOString(),
    endTime: new Date(start + i * 1000 + 600_000).toISOString(),
    projectName: 'Site',
    tagNames: ['Deep'],
  }))
  await seed(base, { entries })
  await call(base, '/api/goals', { token, workspace, body: { type: 'daily', targetSeconds: 3600 } })
}

const get = async (path: string) => {
  const answer = await call(base, path, { token, workspace })
  expect(answer.status).toBe(200)
  return answer.body
}

const sums: Array<[string, () => Promise<unknown[]>]> = [
  ['project statistics', async () => Object.values(await get('/api/projects/stats')).flatMap((row: any) => [row.totalDuration, row.monthDuration])],
  ['tag statistics', async () => Object.values(await get('/api/tags/stats')).flatMap((row: any) => [row.totalDuration, row.monthDuration])],
  ['dashboard summary', async () => { const s = await get('/api/reports/summary'); return [s.hoursToday, s.hoursWeek, s.hoursMonth] }],
  ['detailed report', async () => { const r = await get('/api/reports/detailed?from=2030-01-31&to=2030-01-31'); return [r.summary.totalDuration, r.entries.length * 600] }],
  ['daily totals', async () => (await get('/api/time-entries/daily-totals')).dailyTotals.map((d: any) => d.totalDuration)],
  ['calendar month', async () => (await get('/api/reports/calendar?year=2030&month=1')).days.map((d: any) => d.totalDuration)],
  ['goal progress', async () => (await get('/api/goals/progress')).map((g: any) => g.currentSeconds)],
  ['team overview', async () => { const d = await get(`/api/workspaces/${workspace}/dashboard`); return [d.hoursToday, d.hoursWeek, d.hoursMonth] }],
]

it('every sum the pages show from the service counts all 10,500 entries', async () => {
  await seedHistory()
  const found: Record<string, unknown[]> = {}
  for (const [name, figures] of sums) found[name] = await figures()
  const all = (n: number) => Array<number>(n).fill(SECONDS)
  expect(found).toEqual({
    'project statistics': all(2),
    'tag statistics': all(2),
    'dashboard summary': all(3),
    'detailed report': all(2),
    'daily totals': all(1),
    'calendar month': all(1),
    'goal progress': all(1),
    'team overview': all(3),
  })
})

import { beforeEach, describe, expect, it } from 'vitest'
import { call, seed, seedUsers, useService, type SeededUser } from './helpers.js'

let base: string
let ada: SeededUser

useService((b) => (base = b))
beforeEach(async () => {
  ada = (await seedUsers(base, 'ada@example.test'))[0]!
})

const as = (token: string) => ({
  get: (path: string) => call(base, path, { token }),
  post: (path: string, body: unknown = {}) => call(base, path, { token, method: 'POST', body }),
  put: (path: string, body: unknown) => call(base, path, { token, method: 'PUT', body }),
  del: (path: string) => call(base, path, { token, method: 'DELETE' }),
})

describe('the running timer', () => {
  it('current answers the JSON text null when idle (200, never 204), then the running entry', async () => {
    const res = await fetch(`${base}/api/time-entries/current`, { headers: { Authorization: `Bearer ${ada.token}` } })
    expect(res.status).toBe(200)
    expect(res.headers.get('content-type')).toMatch(/^application\/json/)
    expect(await res.text()).toBe('null')

    const started = await as(ada.token).post('/api/time-entries/start', { description: 'Write tests', projectId: null, billable: false, tagIds: [] })
    expect(started.status).toBe(201)
    expect(started.body).toMatchObject({ description: 'Write tests', endTime: null, billable: false, workspaceId: ada.workspaceId })
    const current = await as(ada.token).get('/api/time-entries/current')
    expect(current.body).toEqual(started.body)
  })

  it('current works without the workspace header and 401s for a revoked token', async () => {
    await call(base, '/__test/revoke', { body: { token: ada.token } })
    expect((await as(ada.token).get('/api/time-entries/current')).status).toBe(401)
  })

  it('a second start while one runs is a 409 with statusMessage', async () => {
    await as(ada.token).post('/api/time-entries/start')
    const again = await as(ada.token).post('/api/time-entries/start', { description: 'other' })
    expect(again.status).toBe(409)
    expect(again.body.statusMessage).toBe('A timer is already running')
  })

  it('an empty start body takes defaults', async () => {
    const res = await call(base, '/api/time-entries/start', { token: ada.token, method: 'POST' })
    expect(res.body).toMatchObject({ description: '', projectId: null, billable: true, timeEntryTags: [] })
  })

  it('stop ends the entry with its duration and pushResults; with nothing running it is a 409', async () => {
    await call(base, '/__test/clock', { body: { now: '2030-03-04T09:00:00Z' } })
    await as(ada.token).post('/api/time-entries/start', { description: 'x' })
    await call(base, '/__test/clock', { body: { now: '2030-03-04T09:25:30Z' } })
    const stopped = await as(ada.token).post('/api/time-entries/stop')
    expect(stopped.status).toBe(200)
    expect(stopped.body).toMatchObject({ endTime: '2030-03-04T09:25:30.000Z', duration: 1530, pushResults: [] })
    expect((await as(ada.token).get('/api/time-entries/current')).body).toBeNull()
    expect((await as(ada.token).post('/api/time-entries/stop')).status).toBe(409)
  })

  it('a stop that names a timer no longer running is a 409 and the running one goes on', async () => {
    const first = await as(ada.token).post('/api/time-entries/start', { description: 'A' })
    await as(ada.token).post('/api/time-entries/stop')
    const second = await as(ada.token).post('/api/time-entries/start', { description: 'B' })
    const stale = await as(ada.token).post(`/api/time-entries/stop?id=${first.body.id}`)
    expect(stale.status).toBe(409)
    expect((await as(ada.token).get('/api/time-entries/current')).body).toMatchObject({ id: second.body.id, endTime: null })
    const named = await as(ada.token).post(`/api/time-entries/stop?id=${second.body.id}`)
    expect(named.body).toMatchObject({ id: second.body.id })
    expect(named.body.endTime).not.toBeNull()
  })

  it('a discard of the running timer keeps an entry that was stopped meanwhile (409)', async () => {
    const started = await as(ada.token).post('/api/time-entries/start', { description: 'keep me' })
    await as(ada.token).post('/api/time-entries/stop')
    const discard = await as(ada.token).del(`/api/time-entries/${started.body.id}?running=true`)
    expect(discard.status).toBe(409)
    expect((await as(ada.token).get('/api/time-entries')).body.total).toBe(1)
  })

  it('discarding deletes the running entry', async () => {
    const started = await as(ada.token).post('/api/time-entries/start')
    expect((await as(ada.token).del(`/api/time-entries/${started.body.id}`)).status).toBe(204)
    expect((await as(ada.token).get('/api/time-entries/current')).body).toBeNull()
    expect((await as(ada.token).get('/api/time-entries')).body.total).toBe(0)
  })

  it('updates the running entry partially; a start time in the future is refused', async () => {
    await call(base, '/__test/clock', { body: { now: '2030-03-04T10:15:00Z' } })
    const started = await as(ada.token).post('/api/time-entries/start', { description: 'a' })
    const res = await as(ada.token).put(`/api/time-entries/${started.body.id}`, { startTime: '2030-03-04T09:30:00Z' })
    expect(res.body).toMatchObject({ description: 'a', startTime: '2030-03-04T09:30:00.000Z', endTime: null, pushResults: [] })
    const future = await as(ada.token).put(`/api/time-entries/${started.body.id}`, { startTime: '2030-03-04T11:00:00Z' })
    expect(future.status).toBe(400)
  })
})

describe('entries', () => {
  async function seedDay() {
    return seed(base, {
      projects: [{ email: 'ada@example.test', name: 'Site', color: '#112233' }],
      tags: [{ email: 'ada@example.test', name: 'bug' }],
      entries: [
        { email: 'ada@example.test', description: 'one', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T10:00:00Z', projectName: 'Site' },
        { email: 'ada@example.test', description: 'two', startTime: '2030-03-03T09:00:00Z', endTime: '2030-03-03T09:30:00Z', tagNames: ['bug'] },
        { email: 'ada@example.test', description: 'three', startTime: '2030-03-03T23:30:00Z', endTime: '2030-03-04T00:30:00Z' },
        { email: 'ada@example.test', description: 'four', startTime: '2030-03-04T08:00:00Z', endTime: '2030-03-04T08:10:00Z', projectName: 'Site', tagNames: ['bug'] },
      ],
    })
  }

  it('lists newest first with total, paging, and embedded project and tags', async () => {
    const { projects, tags } = await seedDay()
    const page = await as(ada.token).get('/api/time-entries?limit=2&offset=1')
    expect(page.body.total).toBe(4)
    expect(page.body.entries.map((e: any) => e.description)).toEqual(['three', 'two'])
    const all = await as(ada.token).get('/api/time-entries')
    const four = all.body.entries[0]
    expect(four).toMatchObject({
      description: 'four',
      projectId: projects[0]!.id,
      project: { id: projects[0]!.id, name: 'Site', color: '#112233', clientId: null },
      duration: 600,
      billable: true,
      timeEntryTags: [{ tag: { id: tags[0]!.id, name: 'bug' } }],
      links: [],
    })
  })

  it.each([
    ['from=2030-03-03&to=2030-03-03', ['three', 'two']],
    ['from=2030-03-03T09:15:00Z', ['four', 'three']],
    ['to=2030-03-02', ['one']],
    ['projectId=PROJECT', ['four', 'one']],
    ['tagId=TAG', ['four', 'two']],
    ['limit=1', ['four']],
  ])('filters by %s', async (query, expected) => {
    const { projects, tags } = await seedDay()
    const q = query.replace('PROJECT', projects[0]!.id).replace('TAG', tags[0]!.id)
    const res = await as(ada.token).get(`/api/time-entries?${q}`)
    expect(res.body.entries.map((e: any) => e.description)).toEqual(expected)
  })

  it.each(['limit=10001', 'limit=-1', 'offset=x', 'from=2030-02-30', 'to=yesterday', 'to=1', 'from=March%201%202030'])('refuses %s with 400', async (query) => {
    expect((await as(ada.token).get(`/api/time-entries?${query}`)).status).toBe(400)
  })

  it('buckets daily totals by the local day of the start (TZ=UTC here)', async () => {
    await seedDay()
    const res = await as(ada.token).get('/api/time-entries/daily-totals?from=2030-03-01&to=2030-03-04')
    expect(res.body).toEqual({
      dailyTotals: [
        { date: '2030-03-02', totalDuration: 3600 },
        { date: '2030-03-03', totalDuration: 1800 + 3600 },
        { date: '2030-03-04', totalDuration: 600 },
      ],
    })
  })

  it.each([
    ['a start before 1970', { startTime: '1902-05-01T09:00:00Z', endTime: '2025-05-01T10:00:00Z' }, 'startTime must lie between 1970 and 2100'],
    ['a start in the year 2', { startTime: '0002-05-01T09:00:00Z', endTime: '2025-05-01T10:00:00Z' }, 'startTime must lie between 1970 and 2100'],
    ['an end after 2100', { startTime: '2025-05-01T09:00:00Z', endTime: '2200-05-01T10:00:00Z' }, 'endTime must lie between 1970 and 2100'],
    ['a start in free text', { startTime: 'May 1, 2025', endTime: '2025-05-01T10:00:00Z' }, 'startTime must be an ISO 8601 instant'],
    ['a start of one digit', { startTime: '1', endTime: '2025-05-01T10:00:00Z' }, 'startTime must be an ISO 8601 instant'],
    ['an end that is a day only', { startTime: '2025-05-01T09:00:00Z', endTime: '2025-05-02' }, 'endTime must be an ISO 8601 instant'],
  ])('refuses %s with a 400 that names the field', async (_, times, message) => {
    const made = await as(ada.token).post('/api/time-entries', { description: 'x', ...times })
    expect(made.status).toBe(400)
    expect(made.body.statusMessage).toBe(message)
    const ok = await as(ada.token).post('/api/time-entries', { description: 'x', startTime: '2025-05-01T09:00:00Z', endTime: '2025-05-01T10:00:00Z' })
    const update = await as(ada.token).put(`/api/time-entries/${ok.body.id}`, times)
    expect(update.status).toBe(400)
  })

  it('creates a finished entry; refuses one whose end is not after its start', async () => {
    const res = await as(ada.token).post('/api/time-entries', {
      projectId: null,
      description: 'copy',
      startTime: '2030-03-01T10:00:00Z',
      endTime: '2030-03-01T11:00:00Z',
      tagIds: [],
    })
    expect(res.status).toBe(201)
    expect(res.body).toMatchObject({ description: 'copy', duration: 3600, workspaceId: ada.workspaceId })
    const bad = await as(ada.token).post('/api/time-entries', { startTime: '2030-03-01T10:00:00Z', endTime: '2030-03-01T10:00:00Z' })
    expect(bad.status).toBe(400)
  })

  it('updates only the keys sent and answers pushResults', async () => {
    const { entries, tags } = await seedDay()
    const id = entries[0]!.id
    const res = await as(ada.token).put(`/api/time-entries/${id}`, { tagIds: [tags[0]!.id], billable: false })
    expect(res.body).toMatchObject({ description: 'one', billable: false, timeEntryTags: [{ tag: { name: 'bug' } }], pushResults: [] })
    const bad = await as(ada.token).put(`/api/time-entries/${id}`, { endTime: '2030-03-02T08:00:00Z' })
    expect(bad.status).toBe(400)
    expect((await as(ada.token).put(`/api/time-entries/${id}`, { projectId: 'prj_nope' })).status).toBe(400)
  })

  it('only the owner changes an entry; strangers get 404', async () => {
    const { entries } = await seedDay()
    const [eve] = await seedUsers(base, 'eve@example.test')
    expect((await as(eve!.token).put(`/api/time-entries/${entries[0]!.id}`, { description: 'mine' })).status).toBe(404)
    expect((await as(eve!.token).del(`/api/time-entries/${entries[0]!.id}`)).status).toBe(404)
    expect((await as(eve!.token).get('/api/time-entries')).body.total).toBe(0)
  })

  it('suggests distinct descriptions, newest first, filtered by q', async () => {
    await seed(base, {
      entries: [
        { email: 'ada@example.test', description: 'Review PR', startTime: '2030-03-01T09:00:00Z', endTime: '2030-03-01T10:00:00Z' },
        { email: 'ada@example.test', description: 'Deploy', startTime: '2030-03-02T09:00:00Z', endTime: '2030-03-02T10:00:00Z' },
        { email: 'ada@example.test', description: 'Review PR', startTime: '2030-03-03T09:00:00Z', endTime: '2030-03-03T10:00:00Z' },
        { email: 'ada@example.test', description: '', startTime: '2030-03-04T09:00:00Z', endTime: '2030-03-04T10:00:00Z' },
      ],
    })
    const all = await as(ada.token).get('/api/time-entries/suggestions')
    expect(all.body.map((s: any) => s.description)).toEqual(['Review PR', 'Deploy'])
    expect(all.body[0]).toEqual({ description: 'Review PR', projectId: null, tagIds: [], links: [] })
    const some = await as(ada.token).get('/api/time-entries/suggestions?q=dep')
    expect(some.body.map((s: any) => s.description)).toEqual(['Deploy'])
  })

  it('imports in bulk with project and tag mappings', async () => {
    const { projects } = await seedDay()
    const res = await as(ada.token).post('/api/time-entries/import', {
      entries: [
        { description: 'a', billable: true, startTime: '2030-02-01T09:00:00Z', endTime: '2030-02-01T10:00:00Z', projectName: 'Old site', tagNames: ['x', 'y'] },
        { description: 'b', billable: false, startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T09:30:00Z', projectName: 'New', tagNames: ['y'] },
        { description: 'c', billable: true, startTime: '2030-02-03T09:00', endTime: null, projectName: 'Gone', tagNames: [] },
      ],
      projectMappings: { 'Old site': { action: 'match', matchedId: projects[0]!.id }, New: { action: 'create' }, Gone: { action: 'skip' } },
      tagMappings: { x: { action: 'skip' }, y: { action: 'create' } },
    })
    expect(res.body).toEqual({
      created: 3,
      newProjects: ['New'],
      newTags: ['y'],
      createdProjectIds: { New: expect.any(String) },
      createdTagIds: { y: expect.any(String) },
      linksCreated: 0,
      linksPushed: 0,
    })
    const list = await as(ada.token).get('/api/time-entries?to=2030-02-28')
    const [c, b, a] = list.body.entries
    expect(a).toMatchObject({ projectId: projects[0]!.id, timeEntryTags: [{ tag: { name: 'y' } }] })
    expect(b).toMatchObject({ project: { name: 'New' }, billable: false })
    expect(c).toMatchObject({ projectId: null, duration: 0 })
    expect((await as(ada.token).get('/api/time-entries/current')).body).toBeNull()
  })

  it('an import whose mapping names nothing in the workspace changes nothing', async () => {
    const res = await as(ada.token).post('/api/time-entries/import', {
      entries: [
        { description: 'a', billable: true, startTime: '2030-02-01T09:00:00Z', endTime: '2030-02-01T10:00:00Z', projectName: 'New', tagNames: [] },
        { description: 'b', billable: true, startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T10:00:00Z', projectName: 'Old', tagNames: [] },
      ],
      projectMappings: { New: { action: 'create' }, Old: { action: 'match', matchedId: 'prj_elsewhere' } },
      tagMappings: {},
    })
    expect(res.status).toBe(400)
    expect((await as(ada.token).get('/api/time-entries')).body.total).toBe(0)
    expect((await as(ada.token).get('/api/projects')).body).toEqual([])
  })
})

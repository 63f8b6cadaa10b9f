import { describe, expect, it } from 'vitest'
import { call, seed, useSeededUser } from './helpers.js'

const ada = useSeededUser()
const req = ada.req

describe('clients', () => {
  it('creates, lists by name, updates and deletes; projects lose a deleted client', async () => {
    const b = await req('POST', '/api/clients', { name: 'Beta', color: '#3b82f6', description: null, currency: 'USD' })
    const a = await req('POST', '/api/clients', { name: 'Acme', description: '' })
    expect(a.body).toEqual({ id: expect.any(String), name: 'Acme', color: '#f59e0b', description: null, currency: 'CZK', createdAt: expect.any(String) })
    expect((await req('GET', '/api/clients')).body.map((c: any) => c.name)).toEqual(['Acme', 'Beta'])
    expect((await req('PUT', `/api/clients/${b.body.id}`, { name: 'Beta Ltd', currency: 'EUR' })).body).toMatchObject({ name: 'Beta Ltd', currency: 'EUR' })

    const project = await req('POST', '/api/projects', { name: 'Site', clientId: a.body.id })
    expect(project.body.clientId).toBe(a.body.id)
    expect((await req('POST', '/api/projects', { name: 'X', clientId: 'cli_nope' })).status).toBe(400)
    expect((await req('DELETE', `/api/clients/${a.body.id}`)).status).toBe(204)
    expect((await req('GET', `/api/projects/${project.body.id}`)).body.clientId).toBeNull()
    expect((await req('GET', `/api/clients/${a.body.id}`)).status).toBe(404)
  })

  it('keeps the same rate histories as projects', async () => {
    const client = await req('POST', '/api/clients', { name: 'Acme' })
    const tag = await req('POST', '/api/tags', { name: 'senior', color: '#111111' })
    const own = await req('POST', `/api/clients/${client.body.id}/rate`, { rate: 100, effectiveFrom: '2030-01-01' })
    const tagged = await req('POST', `/api/clients/${client.body.id}/rates`, { tagId: tag.body.id, rate: 200, effectiveFrom: '2030-01-01' })
    expect((await req('GET', `/api/clients/${client.body.id}/rate`)).body).toEqual([own.body])
    expect((await req('GET', `/api/clients/${client.body.id}/rates`)).body).toEqual([tagged.body])
    await req('DELETE', `/api/tags/${tag.body.id}`)
    expect((await req('GET', `/api/clients/${client.body.id}/rates`)).body).toEqual([])
  })
})

describe('projects', () => {
  it('changes only the keys a partial update sends; a null client clears it', async () => {
    const client = await req('POST', '/api/clients', { name: 'Acme' })
    const made = await req('POST', '/api/projects', { name: 'Site', color: '#3b82f6', description: 'Web', currency: 'EUR', clientId: client.body.id })
    const id = made.body.id
    const before = made.body
    expect((await req('PUT', `/api/projects/${id}`, { color: '#ef4444' })).body).toEqual({ ...before, color: '#ef4444' })
    expect((await req('PUT', `/api/projects/${id}`, { clientId: null })).body).toEqual({ ...before, color: '#ef4444', clientId: null })
    expect((await req('PUT', `/api/projects/${id}`, { clientId: client.body.id })).body.clientId).toBe(client.body.id)
    expect((await req('GET', `/api/projects/${id}`)).body).toMatchObject({ name: 'Site', description: 'Web', currency: 'EUR', clientId: client.body.id })
    expect((await req('PUT', `/api/projects/${id}`, { name: '  ' })).status).toBe(400)
  })
})

describe('deletes', () => {
  it('entries lose a deleted project and a deleted tag, and keep their time', async () => {
    const { projects, tags } = await seed(ada.base, {
      projects: [{ email: 'ada@example.test', name: 'Site' }],
      tags: [{ email: 'ada@example.test', name: 'senior' }, { email: 'ada@example.test', name: 'review' }],
      entries: [{ email: 'ada@example.test', startTime: '2030-02-10T09:00:00Z', endTime: '2030-02-10T11:00:00Z', projectName: 'Site', tagNames: ['senior', 'review'] }],
    })
    await req('POST', `/api/projects/${projects[0]!.id}/rates`, { tagId: tags[0]!.id, rate: 100, effectiveFrom: '2030-01-01' })
    expect((await req('DELETE', `/api/tags/${tags[0]!.id}`)).status).toBe(204)
    expect((await req('GET', `/api/projects/${projects[0]!.id}/rates`)).body).toEqual([])
    expect((await req('DELETE', `/api/projects/${projects[0]!.id}`)).status).toBe(204)
    const [entry] = (await req('GET', '/api/time-entries')).body.entries
    expect(entry).toMatchObject({ projectId: null, duration: 7200 })
    expect(entry.timeEntryTags.map((t: any) => t.tag.name)).toEqual(['review'])
  })
})

describe('another workspace', () => {
  it.each([
    ['GET', '/api/projects/ID'],
    ['PUT', '/api/projects/ID'],
    ['DELETE', '/api/projects/ID'],
    ['GET', '/api/projects/ID/rate'],
    ['POST', '/api/projects/ID/rates'],
    ['GET', '/api/clients/CLIENT'],
    ['PUT', '/api/clients/CLIENT'],
    ['DELETE', '/api/clients/CLIENT'],
    ['GET', '/api/clients/CLIENT/rate'],
    ['DELETE', '/api/clients/CLIENT/rate/RATE'],
    ['GET', '/api/tags/TAG'],
    ['DELETE', '/api/tags/TAG'],
  ])("answers 404 to a member of another workspace: %s %s", async (method, template) => {
    const project = await req('POST', '/api/projects', { name: 'Site' })
    const client = await req('POST', '/api/clients', { name: 'Acme' })
    const tag = await req('POST', '/api/tags', { name: 'senior' })
    const rate = await req('POST', `/api/clients/${client.body.id}/rate`, { rate: 100, effectiveFrom: '2030-01-01' })
    const [bob] = (await seed(ada.base, { users: [{ email: 'bob@example.test' }] })).users
    const path = template.replace('ID', project.body.id).replace('CLIENT', client.body.id).replace('TAG', tag.body.id).replace('RATE', rate.body.id)
    const body = method === 'GET' || method === 'DELETE' ? undefined : { name: 'Taken', rate: 1, effectiveFrom: '2030-01-01', tagId: tag.body.id }
    expect((await call(ada.base, path, { token: bob!.token, method, body })).status).toBe(404)
    expect((await req('GET', `/api/projects/${project.body.id}`)).body.name).toBe('Site')
  })
})

describe('statistics and earnings', () => {
  it('sums seconds per project and tag, this month and all time, with earnings from the most specific rate', async () => {
    await call(ada.base, '/__test/clock', { body: { now: '2030-03-15T12:00:00Z' } })
    const { projects, tags } = await seed(ada.base, {
      projects: [{ email: 'ada@example.test', name: 'Site' }, { email: 'ada@example.test', name: 'Idle' }],
      tags: [{ email: 'ada@example.test', name: 'senior' }],
      entries: [
        // February: project rate 100.00/h applies from 2030-02-01.
        { email: 'ada@example.test', startTime: '2030-02-10T09:00:00Z', endTime: '2030-02-10T11:00:00Z', projectName: 'Site' },
        // March with the tag: the project's tag rate 300.00/h.
        { email: 'ada@example.test', startTime: '2030-03-10T09:00:00Z', endTime: '2030-03-10T09:30:00Z', projectName: 'Site', tagNames: ['senior'] },
        // Not billable: time counts, money does not.
        { email: 'ada@example.test', startTime: '2030-03-11T09:00:00Z', endTime: '2030-03-11T10:00:00Z', projectName: 'Site', billable: false },
        // Before any project rate: the workspace default of 50.00/h.
        { email: 'ada@example.test', startTime: '2030-01-10T09:00:00Z', endTime: '2030-01-10T10:00:00Z', projectName: 'Site' },
      ],
    })
    const [site, idle] = projects
    await req('POST', `/api/workspaces/${ada.user.workspaceId}/rates`, { rate: 5000, effectiveFrom: '2029-01-01' })
    await req('POST', `/api/projects/${site!.id}/rate`, { rate: 10000, effectiveFrom: '2030-02-01' })
    await req('POST', `/api/projects/${site!.id}/rates`, { tagId: tags[0]!.id, rate: 30000, effectiveFrom: '2030-03-01' })

    const stats = (await req('GET', '/api/projects/stats')).body
    expect(stats[site!.id]).toEqual({ totalDuration: 7200 + 1800 + 3600 + 3600, monthDuration: 1800 + 3600, earnings: [{ total: 20000 + 15000 + 5000, currency: 'CZK', rateSeconds: String((20000 + 15000 + 5000) * 3600) }] })
    expect(stats[idle!.id]).toEqual({ totalDuration: 0, monthDuration: 0, earnings: [] })
    expect((await req('GET', '/api/tags/stats')).body).toEqual({ [tags[0]!.id]: { totalDuration: 1800, monthDuration: 1800 } })
  })
})

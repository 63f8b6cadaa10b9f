import { beforeEach, describe, expect, it } from 'vitest'
import { call, seed, useService, type SeededUser } from './helpers.js'

let base: string
let ada: SeededUser
let eve: SeededUser

useService((b) => (base = b))
beforeEach(async () => {
  ;[ada, eve] = (await seed(base, { users: [{ email: 'ada@example.test' }, { email: 'eve@example.test' }] })).users as [SeededUser, SeededUser]
})

const req = (user: SeededUser, method: string, path: string, body?: unknown) => call(base, path, { token: user.token, method, body })
const SETTINGS = { url: 'https://redmine.example.test', apiKey: 'secret-key-123', userId: '' }

async function connect(user = ada, name = 'Client A') {
  const res = await req(user, 'POST', '/api/integrations', { integrationId: 'redmine', name, enabled: true, settings: SETTINGS })
  expect(res.body).toEqual({ ok: true, instanceId: expect.any(String) })
  return res.body.instanceId as string
}

describe('kinds and connections', () => {
  it('lists the one kind with capabilities, settings fields and the caller’s connections only', async () => {
    await connect()
    await connect(eve, 'Eve’s')
    const res = await req(ada, 'GET', '/api/integrations')
    expect(res.body).toHaveLength(1)
    const kind = res.body[0]
    expect(kind).toMatchObject({
      id: 'redmine',
      name: 'Redmine',
      capabilities: { canLinkIssues: true, canLinkProjects: true, canPushTime: true, canImportProjects: true, canMultipleInstances: true },
    })
    expect(kind.settingsFields.map((f: any) => [f.key, f.type])).toEqual([['url', 'url'], ['apiKey', 'password'], ['userId', 'number'], ['comment', 'text']])
    expect(kind.instances).toHaveLength(1)
    expect(kind.instances[0]).toMatchObject({
      name: 'Client A',
      enabled: true,
      tagMappings: {},
      projectMappings: {},
      activityMappings: {},
      customFieldMappings: {},
    })
  })

  it('never returns a secret; an empty secret on update keeps the stored one', async () => {
    const id = await connect()
    const listed = async () => (await req(ada, 'GET', '/api/integrations')).body[0].instances[0]
    expect(await listed()).toMatchObject({ settings: { url: SETTINGS.url, userId: '' }, storedSecrets: ['apiKey'] })
    expect(JSON.stringify((await req(ada, 'GET', '/api/integrations')).body)).not.toContain('secret-key-123')

    const saved = await req(ada, 'PUT', `/api/integrations/${id}`, { enabled: false, name: 'Renamed', settings: { url: 'https://other.example.test', apiKey: '' } })
    expect(saved.body).toEqual({ ok: true })
    expect(await listed()).toMatchObject({ name: 'Renamed', enabled: false, settings: { url: 'https://other.example.test' } })
    // The stored key still works: a test by connection id with an empty key passes.
    expect((await req(ada, 'POST', `/api/integrations/${id}/test`, { url: 'https://other.example.test', apiKey: '' })).body).toEqual({ ok: true })
    // A key the tracker refuses is not stored: the save answers the error and the old key stays.
    const refused = await req(ada, 'PUT', `/api/integrations/${id}`, { settings: { url: 'https://other.example.test', apiKey: 'invalid' } })
    expect(refused.body).toEqual({ ok: false, error: expect.any(String) })
    expect((await req(ada, 'POST', `/api/integrations/${id}/test`, { url: 'https://other.example.test' })).body).toEqual({ ok: true })
  })

  it.each([
    [{ url: 'https://r.example.test', apiKey: 'k' }, { ok: true }],
    [{ url: 'ftp://r.example.test', apiKey: 'k' }, { ok: false, error: expect.stringMatching(/http/) }],
    [{ url: 'https://r.example.test', apiKey: '' }, { ok: false, error: expect.any(String) }],
    [{ url: 'https://r.example.test', apiKey: 'invalid' }, { ok: false, error: expect.any(String) }],
  ])('tests settings %j by kind id: %j', async (settings, result) => {
    expect((await req(ada, 'POST', '/api/integrations/redmine/test', settings)).body).toEqual(result)
  })

  it('answers a failed save without storing; other users’ connections are 404; remove drops links', async () => {
    const bad = await req(ada, 'POST', '/api/integrations', { integrationId: 'redmine', name: '', enabled: true, settings: { url: 'nope' } })
    expect(bad.body).toEqual({ ok: false, error: expect.any(String) })
    const id = await connect()
    for (const [method, path] of [
      ['PUT', `/api/integrations/${id}`],
      ['DELETE', `/api/integrations/${id}`],
      ['GET', `/api/integrations/${id}/activities`],
      ['POST', `/api/integrations/${id}/test`],
    ] as const) {
      expect((await req(eve, method, path, method === 'GET' || method === 'DELETE' ? undefined : {})).status, `${method} ${path}`).toBe(404)
    }
    expect((await req(ada, 'DELETE', `/api/integrations/${id}`)).status).toBe(204)
    expect((await req(ada, 'GET', '/api/integrations')).body[0].instances).toEqual([])
  })
})

describe('look-ups', () => {
  it('searches issues (by title, key or number, optionally in a project) and issues with projects', async () => {
    const id = await connect()
    const issues = await req(ada, 'GET', `/api/integrations/${id}/issues?q=login`)
    expect(issues.body[0]).toEqual({
      id: '101',
      key: '#101',
      title: 'Fix login redirect loop',
      url: 'https://redmine.example.test/issues/101',
      projectName: 'Website',
      projectId: '1',
    })
    expect((await req(ada, 'GET', `/api/integrations/${id}/issues?q=%23102`)).body.map((i: any) => i.key)).toContain('#102')
    const inProject = await req(ada, 'GET', `/api/integrations/${id}/issues?q=&projectId=2`)
    expect(inProject.body.every((i: any) => i.projectId === '2')).toBe(true)
    const both = await req(ada, 'GET', `/api/integrations/${id}/search?q=in`)
    expect(both.body.issuesFailed).toBe(false)
    expect(both.body.targets.map((t: any) => t.type)).toEqual(expect.arrayContaining(['issue', 'project']))
  })

  it('pages outside projects with a total and search', async () => {
    const id = await connect()
    const first = await req(ada, 'GET', `/api/integrations/${id}/projects?offset=0&limit=50`)
    expect(first.body.projects).toHaveLength(50)
    expect(first.body.total).toBe(120)
    const last = await req(ada, 'GET', `/api/integrations/${id}/projects?offset=100&limit=50`)
    expect(last.body.projects).toHaveLength(20)
    const found = await req(ada, 'GET', `/api/integrations/${id}/projects?search=mobile`)
    expect(found.body).toEqual({ projects: [{ id: '2', name: 'Mobile app' }], total: 1 })
  })

  it('lists activities and custom fields', async () => {
    const id = await connect()
    expect((await req(ada, 'GET', `/api/integrations/${id}/activities`)).body).toContainEqual({ id: 9, name: 'Development' })
    const fields = await req(ada, 'GET', `/api/integrations/${id}/custom-fields`)
    expect(fields.body.available).toBe(true)
    expect(fields.body.fields).toContainEqual({ id: 3, name: 'Overtime', format: 'bool' })
  })

  it('saves each mapping whole from a bare map and answers it in the list', async () => {
    const id = await connect()
    await req(ada, 'PATCH', `/api/integrations/${id}/tag-mappings`, { tag_1: '9', tag_2: 10, tag_3: null })
    await req(ada, 'PATCH', `/api/integrations/${id}/project-mappings`, { '4': 'prj_1' })
    await req(ada, 'PATCH', `/api/integrations/${id}/activity-mappings`, { default: 9, workspaces: { ws_1: '10' }, projects: {} })
    const { tags } = await seed(base, { tags: [{ email: ada.email, name: 'overtime' }] })
    const fields = { tags: [{ tagId: tags[0]!.id, fieldId: 3, value: '1', format: 'bool' }], billable: { fieldId: 4, trueValue: 'Regular' } }
    await req(ada, 'PATCH', `/api/integrations/${id}/custom-field-mappings`, fields)
    const instance = (await req(ada, 'GET', '/api/integrations')).body[0].instances[0]
    expect(instance).toMatchObject({
      tagMappings: { tag_1: '9', tag_2: '10' },
      projectMappings: { '4': 'prj_1' },
      activityMappings: { default: '9', workspaces: { ws_1: '10' }, projects: {} },
      customFieldMappings: fields,
    })
    await req(ada, 'PATCH', `/api/integrations/${id}/tag-mappings`, {})
    await req(ada, 'PATCH', `/api/integrations/${id}/custom-field-mappings`, { tags: [] })
    const replaced = (await req(ada, 'GET', '/api/integrations')).body[0].instances[0]
    expect(replaced.tagMappings).toEqual({})
    expect(replaced.customFieldMappings).toEqual({ tags: [] })
  })

  it('keeps the custom-field rows of tags that exist, whichever workspace they are in, and drops those of deleted tags', async () => {
    const id = await connect()
    const { workspaces, tags } = await seed(base, {
      workspaces: [{ name: 'Crew', owner: ada.email }],
      tags: [{ email: ada.email, name: 'home' }, { email: ada.email, name: 'gone' }, { email: ada.email, workspace: 'Crew', name: 'crew' }],
    })
    const [home, gone, crew] = tags.map((t) => t.id)
    expect(workspaces).toHaveLength(1)
    expect((await req(ada, 'DELETE', `/api/tags/${gone}`)).status).toBe(204)
    const row = (tagId: string | undefined) => ({ tagId, fieldId: 3, value: '1' })
    await req(ada, 'PATCH', `/api/integrations/${id}/custom-field-mappings`, { tags: [row(home), row(gone), row(crew)] })
    const instance = (await req(ada, 'GET', '/api/integrations')).body[0].instances[0]
    expect(instance.customFieldMappings).toEqual({ tags: [row(home), row(crew)] })
  })

  it.each([
    ['tag-mappings', { tag_1: { id: 9 } }],
    ['activity-mappings', { default: true }],
    ['activity-mappings', { workspaces: [] }],
    ['custom-field-mappings', { tags: [{ tagId: 'tag_1', fieldId: 3 }] }],
    ['custom-field-mappings', { tags: [{ tagId: 'tag_1', fieldId: '3', value: '1' }] }],
    ['custom-field-mappings', { tags: {} }],
    ['custom-field-mappings', { billable: { fieldId: 4 } }],
  ])('refuses a malformed %s body %j and keeps the stored map', async (path, body) => {
    const id = await connect()
    await req(ada, 'PATCH', `/api/integrations/${id}/tag-mappings`, { tag_1: '9' })
    expect((await req(ada, 'PATCH', `/api/integrations/${id}/${path}`, body)).status).toBe(400)
    expect((await req(ada, 'GET', '/api/integrations')).body[0].instances[0].tagMappings).toEqual({ tag_1: '9' })
  })
})

describe('entry links and pushes', () => {
  const LINK = {
    linkType: 'issue',
    externalIssueId: '101',
    externalIssueKey: '#101',
    externalIssueTitle: 'Fix login redirect loop',
    externalIssueUrl: 'https://redmine.example.test/issues/101',
    externalProjectName: 'Website',
    activityId: 9,
  }

  it('links a running entry without pushing, then pushes at stop', async () => {
    const id = await connect()
    const entry = (await req(ada, 'POST', '/api/time-entries/start', { description: 'x' })).body
    const linked = await req(ada, 'PUT', `/api/time-entries/${entry.id}/links/${id}`, LINK)
    expect(linked.status).toBe(200)
    const current = (await req(ada, 'GET', '/api/time-entries/current')).body
    expect(current.links).toEqual([{ integrationId: 'redmine', instanceId: id, ...LINK, pushError: null, pushedAt: null }])
    const stopped = await req(ada, 'POST', '/api/time-entries/stop')
    expect(stopped.body.pushResults).toEqual([{ integrationId: 'redmine', instanceId: id, ok: true }])
    expect(stopped.body.links[0].pushedAt).toEqual(expect.any(String))
  })

  it('reports failed pushes on update and stop, and a retry that succeeds once the switch is off', async () => {
    const id = await connect()
    const entry = (await req(ada, 'POST', '/api/time-entries/start', {})).body
    await req(ada, 'PUT', `/api/time-entries/${entry.id}/links/${id}`, LINK)
    await call(base, '/__test/push-failure', { body: { fail: true, error: 'Redmine is down' } })
    const stopped = await req(ada, 'POST', '/api/time-entries/stop')
    expect(stopped.body.pushResults).toEqual([{ integrationId: 'redmine', instanceId: id, ok: false, error: 'Redmine is down' }])
    const updated = await req(ada, 'PUT', `/api/time-entries/${entry.id}`, { description: 'again' })
    expect(updated.body.pushResults[0]).toMatchObject({ ok: false, error: 'Redmine is down' })
    expect(updated.body.links[0]).toMatchObject({ pushError: 'Redmine is down' })

    const failedRetry = await req(ada, 'POST', `/api/time-entries/${entry.id}/links/${id}/retry`)
    expect(failedRetry.body).toMatchObject({ ok: false, error: 'Redmine is down', link: { pushError: 'Redmine is down' } })
    await call(base, '/__test/push-failure', { body: { fail: false } })
    const retry = await req(ada, 'POST', `/api/time-entries/${entry.id}/links/${id}/retry`)
    expect(retry.body).toEqual({ ok: true, link: expect.objectContaining({ pushError: null, pushedAt: expect.any(String) }) })
  })

  it('a push failure can target one connection', async () => {
    const a = await connect(ada, 'A')
    const b = await connect(ada, 'B')
    const { entries } = await seed(base, { entries: [{ email: 'ada@example.test', startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z' }] })
    await call(base, '/__test/push-failure', { body: { fail: true, instanceId: b } })
    await req(ada, 'PUT', `/api/time-entries/${entries[0]!.id}/links/${a}`, LINK)
    const res = await req(ada, 'PUT', `/api/time-entries/${entries[0]!.id}/links/${b}`, LINK)
    expect(res.body.pushResults).toEqual([expect.objectContaining({ instanceId: b, ok: false })])
    const pushed = await req(ada, 'PUT', `/api/time-entries/${entries[0]!.id}`, { billable: false })
    expect(pushed.body.pushResults.map((r: any) => [r.instanceId, r.ok])).toEqual([[a, true], [b, false]])
  })

  it('unlinks; links are refused on others’ entries and through others’ connections', async () => {
    const id = await connect()
    const theirs = await connect(eve, 'Eve')
    const entry = (await req(ada, 'POST', '/api/time-entries/start', {})).body
    await req(ada, 'PUT', `/api/time-entries/${entry.id}/links/${id}`, LINK)
    expect((await req(ada, 'PUT', `/api/time-entries/${entry.id}/links/${theirs}`, LINK)).status).toBe(404)
    expect((await req(eve, 'PUT', `/api/time-entries/${entry.id}/links/${theirs}`, LINK)).status).toBe(404)
    expect((await req(ada, 'DELETE', `/api/time-entries/${entry.id}/links/${id}`)).status).toBe(204)
    expect((await req(ada, 'GET', '/api/time-entries/current')).body.links).toEqual([])
    expect((await req(ada, 'DELETE', `/api/time-entries/${entry.id}/links/${id}`)).status).toBe(404)
  })

  it('suggestions carry links without push state; imports link and push through known connections', async () => {
    const id = await connect()
    const entry = (await req(ada, 'POST', '/api/time-entries/start', { description: 'Linked work' })).body
    await req(ada, 'PUT', `/api/time-entries/${entry.id}/links/${id}`, LINK)
    await req(ada, 'POST', '/api/time-entries/stop')
    const suggestion = (await req(ada, 'GET', '/api/time-entries/suggestions?q=linked')).body[0]
    expect(suggestion.links).toEqual([{ integrationId: 'redmine', instanceId: id, ...LINK }])

    const imported = await req(ada, 'POST', '/api/time-entries/import', {
      entries: [
        {
          description: 'i',
          billable: true,
          startTime: '2030-01-01T09:00:00Z',
          endTime: '2030-01-01T10:00:00Z',
          projectName: null,
          tagNames: [],
          links: [{ integrationId: 'redmine', instanceId: id, ...LINK }, { integrationId: 'redmine', instanceId: 'conn_unknown', ...LINK }],
        },
      ],
      projectMappings: {},
      tagMappings: {},
    })
    // A link through a connection the caller does not have is kept as given, but nothing is pushed through it.
    expect(imported.body).toMatchObject({ created: 1, linksCreated: 2, linksPushed: 1 })
  })
})

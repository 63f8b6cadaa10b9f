import { describe, expect, it } from 'vitest'
import { IMPORT_KEPT_MS } from '../src/import-parts.js'
import { readInstant } from '../src/routes/import.js'
import { call, seed, useSeededUser } from './helpers.js'

const ctx = useSeededUser()
const importBody = (entries: unknown[], projectMappings: unknown = {}, tagMappings: unknown = {}) => ({ entries, projectMappings, tagMappings })
const row = (fields: Record<string, unknown> = {}) => ({
  description: 'Work',
  billable: true,
  startTime: '2030-02-01T09:00:00.000Z',
  endTime: '2030-02-01T10:00:00.000Z',
  projectName: null,
  tagNames: [],
  ...fields,
})
const link = (instanceId: string, key = '#101') => ({
  integrationId: 'redmine',
  instanceId,
  externalIssueId: key.slice(1),
  externalIssueKey: key,
  externalIssueTitle: 'Fix login redirect loop',
  externalIssueUrl: `https://redmine.example.com/issues/${key.slice(1)}`,
  externalProjectName: 'Website',
  activityId: 9,
})

async function stored() {
  const [entries, projects, tags] = await Promise.all([
    ctx.req('GET', '/api/time-entries?to=2031-01-01'),
    ctx.req('GET', '/api/projects'),
    ctx.req('GET', '/api/tags'),
  ])
  return { entries: entries.body.entries as any[], projects: projects.body as any[], tags: tags.body as any[] }
}

describe('POST /api/time-entries/import', () => {
  it('matches, creates once per name and skips as the mappings say; unmapped names take a record of the same name', async () => {
    const { projects, tags } = await seed(ctx.base, {
      projects: [{ email: ctx.user.email, name: 'Website' }, { email: ctx.user.email, name: 'Design' }],
      tags: [{ email: ctx.user.email, name: 'urgent' }],
    })
    const res = await ctx.req(
      'POST',
      '/api/time-entries/import',
      importBody(
        [
          row({ description: 'a', projectName: 'site', tagNames: ['review', 'Urgent'] }),
          row({ description: 'b', projectName: 'New app', tagNames: ['review'], billable: false, startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T09:30:00Z' }),
          row({ description: 'c', projectName: 'New app', tagNames: ['later'], startTime: '2030-02-03T09:00:00Z', endTime: '2030-02-03T09:10:00Z' }),
          row({ description: 'd', projectName: 'design', startTime: '2030-02-04T09:00:00Z', endTime: null }),
        ],
        { site: { action: 'match', matchedId: projects[0]!.id }, 'New app': { action: 'create' } },
        { review: { action: 'create' }, later: { action: 'skip' }, Urgent: { action: 'match', matchedId: tags[0]!.id } },
      ),
    )
    expect(res.status).toBe(200)
    expect(res.body).toEqual({
      created: 4,
      newProjects: ['New app'],
      newTags: ['review'],
      createdProjectIds: { 'New app': expect.any(String) },
      createdTagIds: { review: expect.any(String) },
      linksCreated: 0,
      linksPushed: 0,
    })
    const after = await stored()
    expect(after.projects.map((p) => p.name).sort()).toEqual(['Design', 'New app', 'Website'])
    // The ids answered are those of the records created, for a later part of the same import to match.
    expect(after.projects.find((p) => p.name === 'New app')!.id).toBe(res.body.createdProjectIds['New app'])
    const byDescription = Object.fromEntries(after.entries.map((e) => [e.description, e]))
    expect(byDescription.a).toMatchObject({ project: { name: 'Website' }, billable: true, duration: 3600 })
    expect(byDescription.a.timeEntryTags.map((t: any) => t.tag.name)).toEqual(['review', 'urgent'])
    expect(byDescription.b).toMatchObject({ project: { name: 'New app' }, billable: false, duration: 1800 })
    expect(byDescription.c).toMatchObject({ project: { name: 'New app' }, timeEntryTags: [] })
    expect(byDescription.d).toMatchObject({ project: { name: 'Design' }, duration: 0, endTime: '2030-02-04T09:00:00.000Z' })
    expect((await ctx.req('GET', '/api/time-entries/current')).body).toBeNull()
  })

  it('stores an entry whose end is its start as one of 0 s', async () => {
    const res = await ctx.req('POST', '/api/time-entries/import', importBody([row({ endTime: '2030-02-01T09:00:00.000Z' })]))
    expect(res.body).toMatchObject({ created: 1 })
    expect((await stored()).entries[0]).toMatchObject({ startTime: '2030-02-01T09:00:00.000Z', endTime: '2030-02-01T09:00:00.000Z', duration: 0 })
  })

  it('follows the mapping of a name with blanks around it', async () => {
    const res = await ctx.req('POST', '/api/time-entries/import', importBody([row({ projectName: ' Site ' })], { ' Site ': { action: 'skip' } }))
    expect(res.body).toMatchObject({ created: 1, newProjects: [] })
    expect((await stored()).entries[0]).toMatchObject({ projectId: null })
  })

  it('takes the spellings of a name that differ in case or blanks as one name', async () => {
    const { projects } = await seed(ctx.base, { projects: [{ email: ctx.user.email, name: 'Design' }] })
    const res = await ctx.req(
      'POST',
      '/api/time-entries/import',
      importBody(
        [
          row({ description: 'a', projectName: '  Design  ', tagNames: ['Urgent'] }),
          row({ description: 'b', projectName: 'Acme', tagNames: ['urgent '] }),
          row({ description: 'c', projectName: 'acme', tagNames: ['URGENT'] }),
          row({ description: 'd', projectName: 'ACME ' }),
        ],
        { Design: { action: 'match', matchedId: projects[0]!.id }, Acme: { action: 'create' } },
        { urgent: { action: 'create' } },
      ),
    )
    expect(res.body).toMatchObject({ created: 4, newProjects: ['Acme'], newTags: ['Urgent'] })
    const after = await stored()
    expect(after.projects.map((p) => p.name).sort()).toEqual(['Acme', 'Design'])
    expect(after.entries.map((e) => [e.description, e.project.name, e.timeEntryTags.map((t: any) => t.tag.name)]).sort()).toEqual([
      ['a', 'Design', ['Urgent']],
      ['b', 'Acme', ['Urgent']],
      ['c', 'Acme', ['Urgent']],
      ['d', 'Acme', []],
    ])
  })

  it('keeps the mapping of a project named like an object property', async () => {
    const { projects } = await seed(ctx.base, { projects: [{ email: ctx.user.email, name: 'Kept' }] })
    const body = `{"entries":[${JSON.stringify(row({ projectName: '__proto__' }))}],"projectMappings":{"__proto__":{"action":"match","matchedId":"${projects[0]!.id}"}}}`
    const res = await ctx.req('POST', '/api/time-entries/import', JSON.parse(body))
    expect(res.status).toBe(200)
    expect((await stored()).entries[0]).toMatchObject({ project: { name: 'Kept' } })
  })

  it('takes a body far larger than other routes do, as a 10 MB file makes', async () => {
    const entries = Array.from({ length: 4000 }, (_, i) => row({ description: `${i} ${'x'.repeat(2990)}`, startTime: new Date(Date.UTC(2030, 0, 1) + i * 120_000).toISOString(), endTime: null }))
    const body = importBody(entries)
    expect(JSON.stringify(body).length).toBeGreaterThan(10 * 1024 * 1024)
    const res = await ctx.req('POST', '/api/time-entries/import', body)
    expect(res.status).toBe(200)
    expect(res.body.created).toBe(4000)
  })

  it('stores links as given and pushes hours only through the caller’s own connections', async () => {
    const connection = await ctx.req('POST', '/api/integrations', {
      integrationId: 'redmine',
      name: 'Redmine',
      settings: { url: 'https://redmine.example.com', apiKey: 'secret' },
    })
    const own = connection.body.instanceId as string
    const res = await ctx.req(
      'POST',
      '/api/time-entries/import',
      importBody([row({ links: [link(own, '#101'), link('elsewhere', '#102'), link(own, '#103')] }), row({ description: 'plain', startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T10:00:00Z' })]),
    )
    expect(res.body).toMatchObject({ created: 2, linksCreated: 2, linksPushed: 1 })
    const entry = (await stored()).entries.find((e) => e.description === 'Work')
    expect(entry.links).toEqual([
      expect.objectContaining({ ...link(own, '#101'), linkType: 'issue', pushError: null, pushedAt: expect.any(String) }),
      expect.objectContaining({ ...link('elsewhere', '#102'), pushError: null, pushedAt: null }),
    ])
  })

  it.each([
    ['entries that are not a list', { entries: {} }, 'entries must be a list'],
    ['a row without a start', importBody([row(), row({ startTime: '' })]), 'Entry 2: startTime is required'],
    ['a start that is free text', importBody([row({ startTime: 'March 1, 2030' })]), 'Entry 1: startTime must be an ISO 8601 date-time'],
    ['a day the month does not have', importBody([row({ startTime: '2030-04-31T09:00:00Z' })]), 'Entry 1: startTime must be an ISO 8601 date-time'],
    ['a start in 2150', importBody([row({ startTime: '2150-02-01T09:00:00Z', endTime: null })]), 'Entry 1: startTime must lie between 1970 and 2100'],
    ['a start before 1970', importBody([row({ startTime: '1969-12-31T23:00:00Z' })]), 'Entry 1: startTime must lie between 1970 and 2100'],
    ['an end after 2100', importBody([row({ startTime: '2099-12-31T23:00:00Z', endTime: '2100-01-01T00:00:01Z' })]), 'Entry 1: endTime must lie between 1970 and 2100'],
    ['an end before the start', importBody([row({ endTime: '2030-02-01T08:59:59.999Z' })]), 'Entry 1: endTime must be after startTime'],
    ['a part without its number', { ...importBody([row()]), importKey: 'k1' }, 'part must be a whole number from 1'],
    ['a part number of 0', { ...importBody([row()]), importKey: 'k1', part: 0 }, 'part must be a whole number from 1'],
    ['an import key with a blank', { ...importBody([row()]), importKey: 'k 1', part: 1 }, 'importKey must be 1 to 100 letters, digits, "-" or "_"'],
    ['billable as text', importBody([row({ billable: 'yes' })]), 'Entry 1: billable must be a boolean'],
    ['tag names that are not texts', importBody([row({ tagNames: [1] })]), 'Entry 1: tagNames must be a list of names'],
    ['a link without its issue key', importBody([row({ links: [{ ...link('x'), externalIssueKey: '' }] })]), 'Entry 1, link 1: externalIssueKey is required'],
    ['an unknown action', importBody([row({ projectName: 'P' })], { P: { action: 'merge' } }), 'Project mapping of "P" must have the action match, create or skip'],
    ['a match without an id', importBody([row()], {}, { t: { action: 'match' } }), 'Tag mapping of "t" needs matchedId'],
    ['a match naming nothing here', importBody([row({ projectName: 'Old' })], { Old: { action: 'match', matchedId: 'prj_elsewhere' } }), 'Project mapping of "Old" names nothing in this workspace'],
    ['a project name longer than projects allow', importBody([row({ projectName: 'p'.repeat(201) })]), 'Entry 1: projectName may have at most 200 characters'],
    ['a tag name longer than tags allow', importBody([row({ tagNames: ['ok', 't'.repeat(101)] })]), 'Entry 1: a tag name may have at most 100 characters'],
  ])('refuses %s with a 400 and stores nothing', async (_case, body, message) => {
    // The first row of every body would create a project and a tag: nothing of it may remain.
    const first = row({ description: 'first', projectName: 'Fresh', tagNames: ['fresh'] })
    const entries = Array.isArray((body as { entries: unknown }).entries) ? [first, ...(body as { entries: unknown[] }).entries] : (body as { entries: unknown }).entries
    const shifted = message.replace(/Entry (\d+)/, (_m, n) => `Entry ${Number(n) + 1}`)
    const res = await ctx.req('POST', '/api/time-entries/import', { ...body, entries })
    expect(res.status).toBe(400)
    expect(res.body.statusMessage).toBe(shifted)
    expect(await stored()).toEqual({ entries: [], projects: [], tags: [] })
  })

  it('lets a member use the projects and tags there are, but create none', async () => {
    const owner = 'owner@example.test'
    const { workspaces, tags } = await seed(ctx.base, {
      users: [{ email: owner }],
      workspaces: [{ name: 'Team', owner, members: [{ email: ctx.user.email, role: 'member' }] }],
      projects: [{ email: owner, workspace: 'Team', name: 'Website' }],
      tags: [{ email: owner, workspace: 'Team', name: 'urgent' }],
    })
    const asMember = (body: unknown) => call(ctx.base, '/api/time-entries/import', { token: ctx.user.token, workspace: workspaces[0]!.id, body })
    const teamState = async () => {
      const read = (path: string) => call(ctx.base, path, { token: ctx.user.token, workspace: workspaces[0]!.id })
      const [entries, projectList, tagList] = await Promise.all([read('/api/time-entries?to=2031-01-01'), read('/api/projects'), read('/api/tags')])
      return { entries: entries.body.entries.length, projects: projectList.body.map((p: any) => p.name), tags: tagList.body.map((t: any) => t.name) }
    }

    const refused = [
      [importBody([row({ projectName: 'Website' }), row({ projectName: 'New app' })]), 'create projects'],
      [importBody([row({ tagNames: ['URGENT', 'fresh'] })]), 'create tags'],
      [importBody([row({ projectName: 'website' })], { website: { action: 'create' } }), 'create projects'],
    ] as const
    for (const [body, what] of refused) {
      const res = await asMember(body)
      expect(res.status).toBe(403)
      expect(res.body.statusMessage).toContain(what)
    }
    expect(await teamState()).toEqual({ entries: 0, projects: ['Website'], tags: ['urgent'] })

    const allowed = await asMember(
      importBody(
        [row({ projectName: 'website', tagNames: ['URGENT', 'later'] }), row({ projectName: 'Old', tagNames: ['x'], startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T10:00:00Z' })],
        { Old: { action: 'skip' } },
        { later: { action: 'skip' }, x: { action: 'match', matchedId: tags[0]!.id } },
      ),
    )
    expect(allowed.status).toBe(200)
    expect(allowed.body).toMatchObject({ created: 2, newProjects: [], newTags: [] })
    expect(await teamState()).toEqual({ entries: 2, projects: ['Website'], tags: ['urgent'] })
  })

  it('lets no viewer import', async () => {
    const { workspaces } = await seed(ctx.base, {
      users: [{ email: 'owner@example.test' }],
      workspaces: [{ name: 'Team', owner: 'owner@example.test', members: [{ email: ctx.user.email, role: 'viewer' }] }],
    })
    const res = await call(ctx.base, '/api/time-entries/import', { token: ctx.user.token, workspace: workspaces[0]!.id, body: importBody([row()]) })
    expect(res.status).toBe(403)
  })
})

describe('an import sent in parts', () => {
  // Two parts of one import; the first creates the project "New".
  const entriesOf = (part: number) =>
    part === 1
      ? [row({ description: '1a', projectName: 'New' }), row({ description: '1b', projectName: 'New', startTime: '2030-02-02T09:00:00Z', endTime: '2030-02-02T10:00:00Z' })]
      : [row({ description: '2a', startTime: '2030-02-03T09:00:00Z', endTime: '2030-02-03T10:00:00Z' })]
  const partBody = (part: number, key = 'import-1') => ({ ...importBody(entriesOf(part), { New: { action: 'create' } }), importKey: key, part })
  const send = (part: number, key?: string) => ctx.req('POST', '/api/time-entries/import', partBody(part, key))
  const storedDescriptions = async () => (await stored()).entries.map((e) => e.description).sort()

  it.each([
    ['the same part twice', [1, 1], ['1a', '1b']],
    ['a part again after a later one', [1, 2, 1], ['1a', '1b', '2a']],
    ['the last part twice', [1, 2, 2], ['1a', '1b', '2a']],
  ])('stores %s once and answers each repeat as the first time', async (_case, parts, descriptions) => {
    const answers = new Map<number, unknown>()
    for (const part of parts) {
      const res = await send(part)
      expect(res.status).toBe(200)
      if (!answers.has(part)) answers.set(part, res.body)
      expect(res.body).toEqual(answers.get(part))
    }
    expect(answers.get(1)).toMatchObject({ created: 2, newProjects: ['New'] })
    expect(await storedDescriptions()).toEqual(descriptions)
    expect((await stored()).projects.map((p) => p.name)).toEqual(['New'])
  })

  it('stores a part sent twice at once once', async () => {
    const [first, second] = await Promise.all([send(1), send(1)])
    expect(second.body).toEqual(first.body)
    expect(await storedDescriptions()).toEqual(['1a', '1b'])
  })

  it('stores a part whose answer was lost, and answers it when it is sent again', async () => {
    await call(ctx.base, '/__test/lose-answer', { body: { path: '/api/time-entries/import' } })
    await expect(send(1)).rejects.toThrow()
    expect(await storedDescriptions()).toEqual(['1a', '1b'])
    const again = await send(1)
    expect(again.body).toMatchObject({ created: 2, newProjects: ['New'] })
    expect(await storedDescriptions()).toEqual(['1a', '1b'])
  })

  it('keeps the parts of one import apart from those of another key, user or workspace', async () => {
    const { users, workspaces } = await seed(ctx.base, {
      users: [{ email: 'bo@example.test' }],
      workspaces: [{ name: 'Team', owner: ctx.user.email, members: [{ email: 'bo@example.test', role: 'admin' }] }],
    })
    const inTeam = (token: string) => call(ctx.base, '/api/time-entries/import', { token, workspace: workspaces[0]!.id, body: partBody(1) })
    const answers = [await send(1), await send(1, 'import-2'), await inTeam(ctx.user.token), await inTeam(users[0]!.token)]
    expect(answers.map((answer) => answer.body.created)).toEqual([2, 2, 2, 2])
    const descriptionsIn = async (token: string, workspace?: string) =>
      (await call(ctx.base, '/api/time-entries?to=2031-01-01', { token, workspace })).body.entries.map((e: any) => e.description).sort()
    expect([await descriptionsIn(ctx.user.token), await descriptionsIn(ctx.user.token, workspaces[0]!.id), await descriptionsIn(users[0]!.token, workspaces[0]!.id)]).toEqual([
      ['1a', '1a', '1b', '1b'],
      ['1a', '1b'],
      ['1a', '1b'],
    ])
  })

  it.each([
    [IMPORT_KEPT_MS, ['1a', '1b']],
    [IMPORT_KEPT_MS + 1, ['1a', '1a', '1b', '1b']],
  ])('%d ms after its last part, a repeated part stores %j', async (later, descriptions) => {
    const start = Date.UTC(2030, 0, 1)
    await call(ctx.base, '/__test/clock', { body: { now: new Date(start).toISOString() } })
    await send(1)
    await call(ctx.base, '/__test/clock', { body: { now: new Date(start + later).toISOString() } })
    await send(1)
    expect(await storedDescriptions()).toEqual(descriptions)
  })
})

describe('readInstant', () => {
  it.each([
    ['2030-02-01T09:00:00Z', Date.UTC(2030, 1, 1, 9)],
    ['2030-02-01T09:00:00.250Z', Date.UTC(2030, 1, 1, 9, 0, 0, 250)],
    ['2030-02-01T09:00+01:00', Date.UTC(2030, 1, 1, 8)],
    ['2030-02-01T09:00:00-0530', Date.UTC(2030, 1, 1, 14, 30)],
    // The suite runs in UTC: a time without a zone is local time.
    ['2030-02-01T09:00:00', Date.UTC(2030, 1, 1, 9)],
    ['2030-02-29T09:00:00Z', null],
    ['2030-02-01T24:00:00Z', null],
    ['2030-02-01 09:00:00Z', null],
    ['Feb 1 2030', null],
  ])('%s', (text, instant) => {
    expect(readInstant(text)).toBe(instant)
  })
})

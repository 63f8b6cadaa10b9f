import { describe, expect, it } from 'vitest'
import { useSeededUser } from './helpers.js'

const ada = useSeededUser()

// An emoji is one character but two UTF-16 units: a limit counts characters, so a text of exactly the
// limit in emoji is taken and one more is refused.
const emoji = (count: number) => '😀'.repeat(count)
let slugs = 0
const slug = () => `limits-${++slugs}`

describe('length limits count characters', () => {
  it.each([
    { what: 'a project name', limit: 200, path: '/api/projects', body: (text: string) => ({ name: text }) },
    { what: 'a project description', limit: 2000, path: '/api/projects', body: (text: string) => ({ name: 'P', description: text }) },
    { what: 'a client name', limit: 200, path: '/api/clients', body: (text: string) => ({ name: text }) },
    { what: 'a tag name', limit: 100, path: '/api/tags', body: (text: string) => ({ name: text }) },
    { what: 'a workspace name', limit: 200, path: '/api/workspaces', body: (text: string) => ({ name: text, slug: slug() }) },
    {
      what: 'an entry description',
      limit: 3000,
      path: '/api/time-entries',
      body: (text: string) => ({ description: text, startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z' }),
    },
    {
      what: 'an imported project name',
      limit: 200,
      path: '/api/time-entries/import',
      body: (text: string) => ({ entries: [{ startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z', projectName: text }], projectMappings: { [text]: { action: 'create' } } }),
    },
    {
      what: 'an imported tag name',
      limit: 100,
      path: '/api/time-entries/import',
      body: (text: string) => ({ entries: [{ startTime: '2030-01-01T09:00:00Z', endTime: '2030-01-01T10:00:00Z', tagNames: [text] }], tagMappings: { [text]: { action: 'create' } } }),
    },
  ])('$what of $limit emoji is taken, one more is refused', async ({ limit, path, body }) => {
    expect((await ada.req('POST', path, body(emoji(limit)))).status).toBeLessThan(300)
    expect((await ada.req('POST', path, body(emoji(limit + 1)))).status).toBe(400)
  })
})

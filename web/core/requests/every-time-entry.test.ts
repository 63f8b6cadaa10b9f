import { expect, it } from 'vitest'
import { useActiveWorkspaceId } from '../active-workspace'
import { fakeService, type Handler } from '../testing/fake-service'
import { fetchEveryTimeEntry } from './time-entries'

const ids = (from: number, count: number) => Array.from({ length: count }, (_, i) => ({ id: `e${from + i}` }))
const queryOf = (path: string) => new URL(path, 'http://x').searchParams

it.each<{ name: string; answer: (calls: number) => Handler; expected: string[]; paths: string[] }>([
  {
    name: 'reads pages until the count is reached, offset placed after limit',
    answer: () => ({ path }) => {
      const offset = Number(queryOf(path).get('offset') ?? 0)
      return { status: 200, body: { entries: ids(offset, Math.min(2, 5 - offset)), total: 5 } }
    },
    expected: ['e0', 'e1', 'e2', 'e3', 'e4'],
    paths: ['?projectId=p&limit=2&memberId=u', '?projectId=p&limit=2&offset=2&memberId=u', '?projectId=p&limit=2&offset=4&memberId=u'],
  },
  {
    // A new entry arrives before the second page is read: the first page's last entry comes again.
    name: 'counts an entry pushed onto the next page once',
    answer: (calls) => ({ path }) => {
      const offset = Number(queryOf(path).get('offset') ?? 0)
      const all = calls === 0 ? ids(0, 4) : [{ id: 'new' }, ...ids(0, 4)]
      return { status: 200, body: { entries: all.slice(offset, offset + 2), total: all.length } }
    },
    expected: ['e0', 'e1', 'e2', 'e3'],
    paths: ['?projectId=p&limit=2&memberId=u', '?projectId=p&limit=2&offset=2&memberId=u', '?projectId=p&limit=2&offset=4&memberId=u'],
  },
  {
    name: 'stops when a page brings nothing new (an offset the answer ignores)',
    answer: () => () => ({ status: 200, body: { entries: ids(0, 2), total: 9 } }),
    expected: ['e0', 'e1'],
    paths: ['?projectId=p&limit=2&memberId=u', '?projectId=p&limit=2&offset=2&memberId=u'],
  },
])('$name', async ({ answer, expected, paths }) => {
  useActiveWorkspaceId().value = 'w1'
  let calls = 0
  const fake = fakeService({ 'GET /api/time-entries': (request) => answer(calls++)(request) })
  const entries = await fetchEveryTimeEntry({ projectId: 'p', limit: '2', memberId: 'u' })
  expect(entries.map((e) => e.id)).toEqual(expected)
  expect(fake.requests.map((r) => r.path.replace('/api/time-entries', ''))).toEqual(paths)
})

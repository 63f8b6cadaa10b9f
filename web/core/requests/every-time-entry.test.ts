import { expect, it } from 'vitest'
import { useActiveWorkspaceId } from '../active-workspace'
import { fakeService } from '../testing/fake-service'
import { fetchEveryTimeEntry } from './time-entries'

const ids = (from: number, count: number) => Array.from({ length: count }, (_, i) => ({ id: `e${from + i}` }))
const queryOf = (path: string) => new URL(path, 'http://x').searchParams

it('reads pages that overlap by one entry until the count is reached, then the first again, offset placed after limit', async () => {
  useActiveWorkspaceId().value = 'w1'
  const fake = fakeService({
    'GET /api/time-entries': ({ path }) => {
      const offset = Number(queryOf(path).get('offset') ?? 0)
      return { status: 200, body: { entries: ids(offset, Math.min(3, 6 - offset)), total: 6 } }
    },
  })
  const entries = await fetchEveryTimeEntry({ projectId: 'p', limit: '3', memberId: 'u' })
  expect(entries.map((e) => e.id)).toEqual(['e0', 'e1', 'e2', 'e3', 'e4', 'e5'])
  expect(fake.requests.map((r) => r.path.replace('/api/time-entries', ''))).toEqual([
    '?projectId=p&limit=3&memberId=u',
    '?projectId=p&limit=3&offset=2&memberId=u',
    '?projectId=p&limit=3&offset=4&memberId=u',
    '?projectId=p&limit=3&memberId=u',
  ])
})

// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { ListChangedError, readWholeList, WHOLE_LIST_TRIES, type ListPage } from './whole-list'

interface Row {
  id: string
  start: number
  seconds: number
}

// Eight entries, each a power of two seconds long, so that any entry missed or counted twice shows in the sum.
const rows = (): Row[] => Array.from({ length: 8 }, (_, i) => ({ id: `e${i}`, start: 100 - i, seconds: 2 ** i }))
const PAGE = 3

/** A list the way the service answers it: sorted anew for every request, newest start first. */
function fakeList(list: Row[], change: (list: Row[], reads: number) => void) {
  let reads = 0
  const readPage = async (offset: number): Promise<ListPage<Row>> => {
    const sorted = [...list].sort((a, b) => b.start - a.start || (a.id < b.id ? 1 : -1))
    const page = { entries: sorted.slice(offset, offset + PAGE).map((row) => ({ ...row })), total: sorted.length }
    reads += 1
    change(list, reads)
    return page
  }
  return { readPage, reads: () => reads }
}

const sumOf = (list: readonly Row[]) => list.reduce((sum, row) => sum + row.seconds, 0)
const readSum = (readPage: (offset: number) => Promise<ListPage<Row>>) =>
  readWholeList(
    readPage,
    PAGE,
    () => ({ seconds: 0 }),
    (into, entries) => entries.forEach((row) => (into.seconds += row.seconds)),
  )

const at = (list: Row[], id: string) => list.find((row) => row.id === id)!

// Each change happens once, after the page named by `afterRead` was answered (pages: e0–e2, e2–e4, e4–e6, e6–e7).
describe.each([1, 2])('a sum read page by page, the list changed after read %i', (afterRead) => {
  it.each<{ name: string; change: (list: Row[]) => void }>([
    { name: 'an entry already read deleted', change: (list) => list.splice(list.indexOf(at(list, 'e1')), 1) },
    { name: 'an entry not read yet deleted', change: (list) => list.splice(list.indexOf(at(list, 'e6')), 1) },
    { name: 'an entry not read yet moved earlier (to the newest start)', change: (list) => (at(list, 'e5').start = 200) },
    { name: 'an entry already read moved later (to the oldest start)', change: (list) => (at(list, 'e0').start = 0) },
    { name: 'an entry moved among those already read', change: (list) => (at(list, 'e0').start = 98.5) },
    { name: 'an entry added before those read', change: (list) => list.push({ id: 'new', start: 300, seconds: 1000 }) },
    { name: 'an entry added after those read', change: (list) => list.push({ id: 'new', start: 0, seconds: 1000 }) },
    {
      name: 'one entry deleted before and another added after those read',
      change: (list) => list.splice(list.indexOf(at(list, 'e0')), 1, { id: 'new', start: 0, seconds: 1000 }),
    },
    {
      // Together they keep the total, the entry at the boundary and the count of distinct entries met.
      name: 'an entry not read yet moved among those read, one read deleted and one added after them',
      change: (list) => {
        at(list, 'e6').start = 99.5
        list.splice(list.indexOf(at(list, 'e1')), 1)
        list.push({ id: 'new', start: 0, seconds: 1000 })
      },
    },
    {
      name: 'two entries swapping places across the pages',
      change: (list) => {
        ;[at(list, 'e1').start, at(list, 'e6').start] = [at(list, 'e6').start, at(list, 'e1').start]
      },
    },
  ])('$name: the sum is that of the list as it is now', async ({ change }) => {
    const list = rows()
    const service = fakeList(list, (current, reads) => reads === afterRead && change(current))
    expect((await readSum(service.readPage)).seconds).toBe(sumOf(list))
  })
})

describe('a sum that cannot be read whole', () => {
  it.each<{ name: string; readPage: (offset: number) => Promise<ListPage<Row>>; reads: number }>([
    {
      name: 'a list that changes between every two pages',
      readPage: (() => {
        const list = rows()
        let next = 0
        return fakeList(list, (current) => current.push({ id: `new${next++}`, start: 500 + next, seconds: 1 })).readPage
      })(),
      reads: 2 * WHOLE_LIST_TRIES,
    },
    { name: 'a service that ignores the offset', readPage: async () => ({ entries: rows().slice(0, PAGE), total: 8 }), reads: 2 * WHOLE_LIST_TRIES },
    { name: 'a total larger than the entries given', readPage: async (offset) => ({ entries: rows().slice(offset, offset + PAGE), total: 9 }), reads: 4 * WHOLE_LIST_TRIES },
  ])('$name fails after a few reads, never with a short sum', async ({ readPage, reads }) => {
    let count = 0
    const counted = (offset: number) => ((count += 1), readPage(offset))
    await expect(readSum(counted)).rejects.toBeInstanceOf(ListChangedError)
    expect(count).toBe(reads)
  })
})

it('starts over as soon as the total changes, without reading the pages left', async () => {
  const list = rows()
  const service = fakeList(list, (current, reads) => reads === 1 && current.push({ id: 'new', start: 0, seconds: 1000 }))
  expect((await readSum(service.readPage)).seconds).toBe(sumOf(list))
  // Two pages of the list that changed, then the four pages of nine entries and the first again.
  expect(service.reads()).toBe(2 + 4 + 1)
})

it('reads an empty list with one request', async () => {
  const service = fakeList([], () => {})
  expect((await readSum(service.readPage)).seconds).toBe(0)
  expect(service.reads()).toBe(1)
})

import { describe, expect, it } from 'vitest'
import { Earnings, entryEarning } from '../src/rates.js'
import { Store, type Client, type Project, type Rate, type TagRate, type TimeEntry } from '../src/store.js'
import { Days } from '../src/zoned-days.js'

// A workspace in CZK with one client in USD and one project in EUR under it; tags "a" and "b".
// Each case gives the histories that exist and the one-hour entry (on 2026-03-10) to price.
interface Case {
  name: string
  workspace?: Rate[]
  client?: Rate[]
  clientTags?: TagRate[]
  project?: Rate[]
  projectTags?: TagRate[]
  tags?: string[]
  billable?: boolean
  noProject?: boolean
  running?: boolean
  expected: { total: number; currency: string } | undefined
}

const step = (rate: number, effectiveFrom = '2026-01-01', id = `r${rate}`): Rate => ({ id, rate, effectiveFrom })
const tagStep = (tagId: string, rate: number, effectiveFrom = '2026-01-01'): TagRate => ({ ...step(rate, effectiveFrom, `t${tagId}${rate}`), tagId })

const cases: Case[] = [
  { name: 'no rate anywhere earns nothing', expected: undefined },
  { name: 'the workspace default is the base', workspace: [step(1000)], expected: { total: 1000, currency: 'CZK' } },
  { name: 'a client rate beats the workspace', workspace: [step(1000)], client: [step(2000)], expected: { total: 2000, currency: 'USD' } },
  { name: 'a project rate beats the client', workspace: [step(1000)], client: [step(2000)], project: [step(3000)], expected: { total: 3000, currency: 'EUR' } },
  { name: 'a lower project rate still beats the client', client: [step(9000)], project: [step(500)], expected: { total: 500, currency: 'EUR' } },
  { name: "a client's tag rate beats the client's rate", client: [step(2000)], clientTags: [tagStep('a', 2500)], tags: ['a'], expected: { total: 2500, currency: 'USD' } },
  { name: "a client's tag rate does not beat the project's own rate", project: [step(3000)], clientTags: [tagStep('a', 9000)], tags: ['a'], expected: { total: 3000, currency: 'EUR' } },
  { name: "a project's tag rate beats the project's rate", project: [step(3000)], projectTags: [tagStep('a', 1200)], tags: ['a'], expected: { total: 1200, currency: 'EUR' } },
  { name: 'the highest of the tags wins, whatever their order', projectTags: [tagStep('a', 4000), tagStep('b', 6000)], tags: ['a', 'b'], expected: { total: 6000, currency: 'EUR' } },
  { name: 'a tag rate of a tag the entry lacks does not apply', project: [step(3000)], projectTags: [tagStep('b', 6000)], tags: ['a'], expected: { total: 3000, currency: 'EUR' } },
  { name: 'a step applies from its first day on', project: [step(3000, '2026-03-10')], workspace: [step(1000)], expected: { total: 3000, currency: 'EUR' } },
  { name: 'a step from a later day does not apply yet', project: [step(3000, '2026-03-11')], workspace: [step(1000)], expected: { total: 1000, currency: 'CZK' } },
  { name: 'the newest step in force wins', project: [step(3000, '2026-01-01'), step(3500, '2026-03-01'), step(9999, '2026-04-01')], expected: { total: 3500, currency: 'EUR' } },
  {
    name: 'of two steps for the same day, the one added last wins',
    project: [step(3000, '2026-03-01', 'rate_98'), step(3500, '2026-03-01', 'rate_103')],
    expected: { total: 3500, currency: 'EUR' },
  },
  { name: 'a tag step not yet in force falls back to the project rate', project: [step(3000)], projectTags: [tagStep('a', 8000, '2026-04-01')], tags: ['a'], expected: { total: 3000, currency: 'EUR' } },
  { name: 'an unbillable entry earns nothing', project: [step(3000)], billable: false, expected: undefined },
  { name: 'a running entry earns nothing', project: [step(3000)], running: true, expected: undefined },
  { name: 'an entry without project takes the workspace default', project: [step(3000)], workspace: [step(1000)], noProject: true, expected: { total: 1000, currency: 'CZK' } },
]

function priced(c: Case) {
  const store = new Store()
  const workspace = store.createWorkspace({ name: 'W', slug: 'w', description: null, personal: false, currency: 'CZK' })
  store.workspaceRates.set(workspace.id, c.workspace ?? [])
  const base = { workspaceId: workspace.id, color: '#000000', description: null, createdAt: '2026-01-01T00:00:00Z' }
  const client: Client = { ...base, id: 'cli', name: 'C', currency: 'USD', rates: c.client ?? [], tagRates: c.clientTags ?? [] }
  const project: Project = { ...base, id: 'prj', name: 'P', currency: 'EUR', clientId: client.id, archived: false, rates: c.project ?? [], tagRates: c.projectTags ?? [] }
  store.clients.set(client.id, client)
  store.projects.set(project.id, project)
  const entry: TimeEntry = {
    id: 'e1',
    workspaceId: workspace.id,
    userId: 'u1',
    description: '',
    projectId: c.noProject ? null : project.id,
    tagIds: c.tags ?? [],
    billable: c.billable ?? true,
    startTime: '2026-03-10T09:00:00',
    endTime: c.running ? null : '2026-03-10T10:00:00',
    links: [],
    createdAt: '2026-03-10T09:00:00Z',
    updatedAt: '2026-03-10T09:00:00Z',
  }
  const earnings = new Earnings()
  earnings.add(entryEarning(store, entry, new Days('UTC').keyOf))
  const [earning] = earnings.list()
  return earning && { total: earning.total, currency: earning.currency }
}

describe('earnings of one entry', () => {
  it.each(cases)('$name', (c) => {
    expect(priced(c)).toEqual(c.expected)
  })
})

// A workspace at 100.00 CZK an hour (10000 minor units); each case lists the entries' lengths in
// milliseconds and the hand-counted earnings, rounded once from the exact sum.
describe('earnings of several entries', () => {
  const minutes = (n: number) => n * 60_000
  it.each([
    { name: 'sixty one-minute entries earn what an hour earns', lengths: Array(60).fill(minutes(1)), rate: 10000, expected: 10000 },
    { name: 'three 7-minute entries earn 35.00', lengths: [minutes(7), minutes(7), minutes(7)], rate: 10000, expected: 3500 },
    { name: 'the half second of 20 min 0.5 s is not paid', lengths: [minutes(20) + 500], rate: 10000, expected: 3333 },
    { name: 'half a minor unit rounds up once', lengths: [1000], rate: 1800, expected: 1 },
    { name: 'two quarters make a half and round up', lengths: [1000, 1000], rate: 900, expected: 1 },
  ])('$name', ({ lengths, rate, expected }) => {
    const store = new Store()
    const workspace = store.createWorkspace({ name: 'W', slug: 'w', description: null, personal: false, currency: 'CZK' })
    store.workspaceRates.set(workspace.id, [step(rate)])
    const earnings = new Earnings()
    let start = Date.parse('2026-03-10T09:00:00Z')
    for (const length of lengths) {
      const entry: TimeEntry = {
        id: `e${start}`,
        workspaceId: workspace.id,
        userId: 'u1',
        description: '',
        projectId: null,
        tagIds: [],
        billable: true,
        startTime: new Date(start).toISOString(),
        endTime: new Date(start + length).toISOString(),
        links: [],
        createdAt: '2026-03-10T09:00:00Z',
        updatedAt: '2026-03-10T09:00:00Z',
      }
      earnings.add(entryEarning(store, entry, new Days('UTC').keyOf))
      start += 3_600_000
    }
    expect(earnings.list().map(({ total, currency }) => ({ total, currency }))).toEqual([{ total: expected, currency: 'CZK' }])
  })
})

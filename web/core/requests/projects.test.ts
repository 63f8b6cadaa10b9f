import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useActiveWorkspaceId } from '../active-workspace'
import { projectWrites, useProjects } from './projects'
import { tagWrites, useTags } from './tags'
import type { ScriptedAnswer } from '../testing/fake-fetch'
import { deferred, fakeService } from '../testing/fake-service'
import { patience } from '@/core/testing/patience'

const project = (id: string, name: string) => ({ id, name, color: '#000000', description: null, currency: 'EUR', clientId: null, archived: false })

describe('project list', () => {
  beforeEach(() => {
    useActiveWorkspaceId().value = 'ws1'
  })

  it('sorts a created project in by name and keeps an edited one in place until the next load', async () => {
    fakeService({
      'GET /api/projects': { status: 200, body: [project('1', 'a'), project('3', 'c')] },
      'POST /api/projects': { status: 200, body: project('2', 'b') },
      'PUT /api/projects/1': { status: 200, body: project('1', 'z') },
    })
    const { projects, fetch, create } = useProjects()
    const { update } = projectWrites()
    await fetch()
    await create({ name: 'b' }, 'ws1')
    expect(projects.value.map((p) => p.name)).toEqual(['a', 'b', 'c'])
    await update('1', { name: 'z' }, 'ws1')
    expect(projects.value.map((p) => p.name)).toEqual(['z', 'b', 'c'])
  })

  it('keeps a project created while an older load is under way', async () => {
    // The service's list, as each load finds it when it is answered.
    const stored = [project('1', 'a')]
    const firstLoad = deferred<ScriptedAnswer>()
    let loads = 0
    fakeService({
      'GET /api/projects': () => (++loads === 1 ? firstLoad.promise : { status: 200, body: stored }),
      'POST /api/projects': () => (stored.push(project('2', 'b')), { status: 200, body: project('2', 'b') }),
    })
    const { projects, fetch, create } = useProjects()
    const loading = fetch()
    await create({ name: 'b' }, 'ws1')
    firstLoad.resolve({ status: 200, body: [project('1', 'a')] })
    await loading
    await vi.waitFor(() => expect(projects.value.map((p) => p.name)).toEqual(['a', 'b']), patience)
  })

  it('empties the list when a load fails and keeps it when a change fails', async () => {
    fakeService({ 'GET /api/projects': { status: 503 }, 'DELETE /api/projects/1': { status: 404 } })
    const { projects, fetch, loading } = useProjects()
    const { remove } = projectWrites()
    await fetch()
    expect(projects.value).toEqual([])
    expect(loading.value).toBe(false)
    await expect(remove('1', 'ws1')).rejects.toMatchObject({ statusCode: 404 })
  })

  it('sends rate requests to the project paths, with ids encoded', async () => {
    const service = fakeService({
      'GET /api/projects/p%201/rate': { status: 200, body: [] },
      'POST /api/projects/p%201/rates': { status: 200, body: {} },
      'DELETE /api/projects/p%201/rates/r%2F2': { status: 204 },
    })
    const { fetchProjectRate } = useProjects()
    const { rates } = projectWrites()
    await fetchProjectRate('p 1')
    await rates.addTag('p 1', { rate: 15000, effectiveFrom: '2026-01-01', tagId: 't1' }, 'ws1')
    await rates.deleteTag('p 1', 'r/2', 'ws1')
    expect(service.calls()).toEqual(['GET /api/projects/p%201/rate', 'POST /api/projects/p%201/rates', 'DELETE /api/projects/p%201/rates/r%2F2'])
    expect(JSON.parse(service.requests[1].body!)).toEqual({ rate: 15000, effectiveFrom: '2026-01-01', tagId: 't1' })
  })

  it('drops a removed tag at once', async () => {
    fakeService({
      'GET /api/tags': { status: 200, body: [{ id: 't1', name: 'x' }, { id: 't2', name: 'y' }] },
      'DELETE /api/tags/t1': { status: 204 },
    })
    const { tags, fetch } = useTags()
    await fetch()
    await tagWrites().remove('t1', 'ws1')
    expect(tags.value.map((t) => t.id)).toEqual(['t2'])
  })

  it("drops the list at once when it is loaded for another workspace, and never takes the old workspace's late answer", async () => {
    const slowA = deferred<ScriptedAnswer>()
    const slowB = deferred<ScriptedAnswer>()
    let loadsOfA = 0
    fakeService({
      'GET /api/projects': (r) =>
        r.headers.get('x-workspace-id') === 'B' ? slowB.promise : ++loadsOfA === 1 ? { status: 200, body: [project('a', 'of A')] } : slowA.promise,
    })
    const active = useActiveWorkspaceId()
    active.value = 'A'
    const { projects, fetch, workspaceId } = useProjects()
    await fetch()
    const againInA = fetch()
    active.value = 'B'
    const inB = fetch()
    expect(projects.value).toEqual([])
    slowB.resolve({ status: 200, body: [project('b', 'of B')] })
    await inB
    slowA.resolve({ status: 200, body: [project('a', 'late of A')] })
    await againInA
    expect([projects.value.map((p) => p.name), workspaceId.value]).toEqual([['of B'], 'B'])
  })

  it('loads again for the workspace chosen while a load for none was under way (the choice repaired at start)', async () => {
    const first = deferred<ScriptedAnswer>()
    const service = fakeService({
      'GET /api/projects': (r) => (r.headers.get('x-workspace-id') === 'mine' ? { status: 200, body: [project('m', 'of mine')] } : first.promise),
    })
    const active = useActiveWorkspaceId()
    active.value = null
    const { projects, fetch, workspaceId } = useProjects()
    const load = fetch()
    active.value = 'mine'
    first.resolve({ status: 200, body: [project('x', 'of no workspace')] })
    await load
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect([projects.value.map((p) => p.name), workspaceId.value]).toEqual([['of mine'], 'mine'])
    expect(service.requests.map((r) => r.headers.get('x-workspace-id'))).toEqual([null, 'mine'])
  })

  it('sends a change started in one workspace there, and leaves the list of the workspace switched to as it is', async () => {
    const answer = deferred<ScriptedAnswer>()
    const service = fakeService({
      'GET /api/projects': (r) => ({ status: 200, body: [project(`p${r.headers.get('x-workspace-id')}`, `of ${r.headers.get('x-workspace-id')}`)] }),
      'POST /api/projects': () => answer.promise,
    })
    const active = useActiveWorkspaceId()
    active.value = 'A'
    const { projects, fetch, create } = useProjects()
    await fetch()
    const creating = create({ name: 'New' }, 'A')
    active.value = 'B'
    await fetch()
    answer.resolve({ status: 201, body: project('n', 'New') })
    await creating
    expect(service.requests.find((r) => r.method === 'POST')!.headers.get('x-workspace-id')).toBe('A')
    expect(projects.value.map((p) => p.name)).toEqual(['of B'])
  })
})

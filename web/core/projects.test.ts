import { describe, expect, it } from 'vitest'
import { useProjects } from './projects'
import { useTags } from './tags'
import { fakeService } from './testing/fake-service'

const project = (id: string, name: string) => ({ id, name, color: '#000000', description: null, currency: 'EUR', clientId: null, archived: false })

describe('project list', () => {
  it('sorts a created project in by name and keeps an edited one in place until the next load', async () => {
    fakeService({
      'GET /api/projects': { status: 200, body: [project('1', 'a'), project('3', 'c')] },
      'POST /api/projects': { status: 200, body: project('2', 'b') },
      'PUT /api/projects/1': { status: 200, body: project('1', 'z') },
    })
    const { projects, fetch, create, update } = useProjects()
    await fetch()
    await create({ name: 'b' })
    expect(projects.value.map((p) => p.name)).toEqual(['a', 'b', 'c'])
    await update('1', { name: 'z' })
    expect(projects.value.map((p) => p.name)).toEqual(['z', 'b', 'c'])
  })

  it('empties the list when a load fails and keeps it when a change fails', async () => {
    fakeService({ 'GET /api/projects': { status: 503 }, 'DELETE /api/projects/1': { status: 404 } })
    const { projects, fetch, remove, loading } = useProjects()
    await fetch()
    expect(projects.value).toEqual([])
    expect(loading.value).toBe(false)
    await expect(remove('1')).rejects.toMatchObject({ statusCode: 404 })
  })

  it('sends rate requests to the project paths, with ids encoded', async () => {
    const service = fakeService({
      'GET /api/projects/p%201/rate': { status: 200, body: [] },
      'POST /api/projects/p%201/rates': { status: 200, body: {} },
      'DELETE /api/projects/p%201/rates/r%2F2': { status: 204 },
    })
    const { fetchProjectRate, setRate, deleteTagRate } = useProjects()
    await fetchProjectRate('p 1')
    await setRate('p 1', { rate: 15000, effectiveFrom: '2026-01-01', tagId: 't1' })
    await deleteTagRate('p 1', 'r/2')
    expect(service.calls()).toEqual(['GET /api/projects/p%201/rate', 'POST /api/projects/p%201/rates', 'DELETE /api/projects/p%201/rates/r%2F2'])
    expect(JSON.parse(service.requests[1].body!)).toEqual({ rate: 15000, effectiveFrom: '2026-01-01', tagId: 't1' })
  })

  it('drops a removed tag at once', async () => {
    fakeService({
      'GET /api/tags': { status: 200, body: [{ id: 't1', name: 'x' }, { id: 't2', name: 'y' }] },
      'DELETE /api/tags/t1': { status: 204 },
    })
    const { tags, fetch, remove } = useTags()
    await fetch()
    await remove('t1')
    expect(tags.value.map((t) => t.id)).toEqual(['t2'])
  })
})

import { flushPromises, mount } from '@vue/test-utils'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { apiFetch } from './api'
import { readCookie, writeCookie } from './cookies'
import { deleteWorkspace } from './lines/workspaces'
import { useProjects } from './requests/projects'
import { useTags } from './requests/tags'
import { roleGates, useRoleGates } from './role-gates'
import type { ScriptedAnswer } from './testing/fake-fetch'
import { deferred, fakeService } from './testing/fake-service'
import { showToast } from './ui/toast'
import type { Workspace } from './workspace-types'
import { useWorkspaces } from './workspaces'
import { writeInLine, WRITES_BEFORE_LEAVING_MS } from './save-line'

vi.mock('./ui/toast', () => ({ showToast: vi.fn() }))
beforeEach(() => vi.mocked(showToast).mockClear())

function workspace(id: string, personal: boolean, role: Workspace['role'] = 'owner'): Workspace {
  return { id, name: id, slug: id, description: null, personal, role, memberCount: 1, currency: 'EUR' }
}

const team = workspace('team', false, 'member')
const mine = workspace('mine', true)

describe('fetchWorkspaces', () => {
  it.each([
    ['no cookie', null, [team, mine], 'mine'],
    ['a stale cookie', 'gone', [team, mine], 'mine'],
    ['a known cookie', 'team', [team, mine], 'team'],
    ['a stale cookie and no personal workspace', 'gone', [team], 'team'],
  ])('with %s makes the right workspace active', async (_, cookie, list, expected) => {
    if (cookie) writeCookie('active-workspace-id', cookie)
    fakeService({ 'GET /api/workspaces': { status: 200, body: list } })
    const { activeWorkspaceId, fetchWorkspaces } = useWorkspaces()
    await fetchWorkspaces()
    expect(activeWorkspaceId.value).toBe(expected)
    expect(readCookie('active-workspace-id')).toBe(expected)
  })

  it('leaves an empty list and the stored id on failure', async () => {
    writeCookie('active-workspace-id', 'team')
    fakeService({ 'GET /api/workspaces': { status: 500 } })
    const { workspaces, activeWorkspaceId, isPersonalWorkspace, fetchWorkspaces } = useWorkspaces()
    const gates = useRoleGates()
    await fetchWorkspaces()
    expect(workspaces.value).toEqual([])
    expect(activeWorkspaceId.value).toBe('team')
    expect(isPersonalWorkspace.value).toBe(true)
    // No role is known: nothing reads as the owner's.
    expect(gates.value).toEqual(roleGates(null))
  })

  it('keeps the list read before when a later read fails', async () => {
    const list = [{ id: 'team', name: 'Team', slug: 'team', description: null, personal: false, role: 'owner', memberCount: 1, currency: 'EUR' }]
    let fail = false
    fakeService({ 'GET /api/workspaces': () => (fail ? { status: 500 } : { status: 200, body: list }) })
    const { workspaces, activeWorkspace, fetchWorkspaces } = useWorkspaces()
    await fetchWorkspaces()
    fail = true
    await fetchWorkspaces()
    expect(workspaces.value).toEqual(list)
    expect(activeWorkspace.value?.id).toBe('team')
  })
})

describe('the active workspace cookie', () => {
  it('is still written after the component that first asked for the workspace is gone', async () => {
    const first = mount(
      defineComponent({
        setup() {
          const id = useActiveWorkspaceId()
          return () => h('p', id.value ?? '')
        },
      }),
    )
    first.unmount()
    useActiveWorkspaceId().value = 'team'
    expect(readCookie('active-workspace-id')).toBe('team')
  })
})

describe('the role gates', () => {
  it.each(['owner', 'admin', 'member', 'viewer'] as const)("are shut while the list loads, then a %s's", async (role) => {
    writeCookie('active-workspace-id', 'team')
    const list = deferred<ScriptedAnswer>()
    fakeService({ 'GET /api/workspaces': () => list.promise })
    const gates = useRoleGates()
    const loading = useWorkspaces().fetchWorkspaces()
    await flushPromises()
    expect(gates.value).toEqual(roleGates(null))
    list.resolve({ status: 200, body: [workspace('team', false, role)] })
    await loading
    expect(gates.value).toEqual(roleGates(role))
  })
})

describe('switchWorkspace', () => {
  it('reloads projects, tags, connections and flags with the new workspace header', async () => {
    useActiveWorkspaceId().value = 'mine'
    const service = fakeService({
      'GET /api/projects': { status: 200, body: [{ id: 'p', name: 'P' }] },
      'GET /api/tags': { status: 403 },
      'GET /api/integrations': { status: 200, body: [] },
      'GET /api/feature-flags': { status: 200, body: {} },
    })
    await useWorkspaces().switchWorkspace('team')
    expect(service.calls().sort()).toEqual(['GET /api/feature-flags', 'GET /api/integrations', 'GET /api/projects', 'GET /api/tags'])
    expect(service.requests.map((r) => r.headers.get('x-workspace-id'))).toEqual(['team', 'team', 'team', 'team'])
    expect(readCookie('active-workspace-id')).toBe('team')
    expect(useTags().tags.value).toEqual([])
  })

  it.each([
    ['answers in time', 3_000],
    ['never answers', WRITES_BEFORE_LEAVING_MS],
  ])('waits for a write under way that %s, at most the limit', async (_, goesAfterMs) => {
    vi.useFakeTimers()
    const write = deferred<void>()
    try {
      useActiveWorkspaceId().value = 'mine'
      fakeService({ 'GET /api/projects': { status: 200, body: [] }, 'GET /api/tags': { status: 200, body: [] }, 'GET /api/integrations': { status: 200, body: [] }, 'GET /api/feature-flags': { status: 200, body: {} } })
      void writeInLine('entry:1', () => write.promise)
      if (goesAfterMs < WRITES_BEFORE_LEAVING_MS) setTimeout(write.resolve, goesAfterMs)
      void useWorkspaces().switchWorkspace('team')
      await vi.advanceTimersByTimeAsync(goesAfterMs - 1)
      expect(useActiveWorkspaceId().value).toBe('mine')
      await vi.advanceTimersByTimeAsync(1)
      expect(useActiveWorkspaceId().value).toBe('team')
    } finally {
      write.resolve()
      vi.useRealTimers()
    }
  })

  it('sends nothing for the workspace already active', async () => {
    useActiveWorkspaceId().value = 'mine'
    const service = fakeService({})
    await useWorkspaces().switchWorkspace('mine')
    expect(service.requests).toEqual([])
  })

  it('keeps the lists of the newest switch when an older answer arrives last', async () => {
    const first = deferred<{ status: number; body: unknown }>()
    fakeService({
      'GET /api/projects': (request) =>
        request.headers.get('x-workspace-id') === 'a' ? first.promise : { status: 200, body: [{ id: 'b1', name: 'B project' }] },
      'GET /api/tags': { status: 200, body: [] },
      'GET /api/integrations': { status: 200, body: [] },
      'GET /api/feature-flags': { status: 200, body: {} },
    })
    const { switchWorkspace } = useWorkspaces()
    const toA = switchWorkspace('a')
    await switchWorkspace('b')
    first.resolve({ status: 200, body: [{ id: 'a1', name: 'A project' }] })
    await toA
    expect(useProjects().projects.value.map((p) => p.id)).toEqual(['b1'])
  })
})

describe('workspace operations', () => {
  it('reloads the list after a create but keeps the active workspace', async () => {
    useActiveWorkspaceId().value = 'mine'
    const service = fakeService({
      'POST /api/workspaces': { status: 200, body: team },
      'GET /api/workspaces': { status: 200, body: [mine, team] },
    })
    const { createWorkspace, activeWorkspaceId } = useWorkspaces()
    await expect(createWorkspace({ name: 'team', slug: 'team' })).resolves.toEqual(team)
    expect(service.calls()).toEqual(['POST /api/workspaces', 'GET /api/workspaces'])
    expect(activeWorkspaceId.value).toBe('mine')
  })

  it('does not reload the list when a delete fails, and encodes ids as one path segment', async () => {
    const service = fakeService({ 'DELETE /api/workspaces/a%2Fb%3Fc': { status: 403 } })
    await expect(deleteWorkspace('a/b?c')).rejects.toMatchObject({ status: 403 })
    expect(service.calls()).toEqual(['DELETE /api/workspaces/a%2Fb%3Fc'])
  })
})

describe('a workspace that goes away under an open window', () => {
  const notMember = { status: 403, body: { statusMessage: 'You are not a member of this workspace' } }
  const notFound = { status: 404, body: { statusMessage: 'Workspace not found' } }
  const gone = { title: 'Workspace "team" is no longer available', description: 'Switched to mine.', color: 'warning' }

  it.each<[string, () => Promise<unknown>, Workspace[], string, unknown[]]>([
    ['refused entries of a deleted workspace', () => Promise.all([apiFetch('/api/time-entries'), apiFetch('/api/reports/summary')]), [mine], 'mine', [gone]],
    ['its members not found', () => apiFetch('/api/workspaces/team/members'), [mine], 'mine', [gone]],
    ['a role refusal in a workspace still listed', () => apiFetch('/api/time-entries'), [team, mine], 'team', []],
    ['a delete of it from this window', () => deleteWorkspace('team'), [mine], 'mine', []],
  ])('after %s: where the window goes, what it says, and the lists it reloads', async (_case, act, listAfter, active, toasts) => {
    useActiveWorkspaceId().value = 'team'
    let list = [team, mine]
    const service = fakeService({
      'GET /api/workspaces': () => ({ status: 200, body: list }),
      'GET /api/time-entries': notMember,
      'GET /api/reports/summary': notMember,
      'GET /api/workspaces/team/members': notFound,
      'DELETE /api/workspaces/team': { status: 204 },
      'GET /api/projects': { status: 200, body: [] },
    })
    await useWorkspaces().fetchWorkspaces()
    list = listAfter
    await act().catch(() => undefined)
    await flushPromises()
    expect(useActiveWorkspaceId().value).toBe(active)
    expect(vi.mocked(showToast).mock.calls.map(([toast]) => toast)).toEqual(toasts)
    expect(service.calls().filter((c) => c === 'GET /api/workspaces')).toHaveLength(2)
    const projects = service.requests.filter((r) => r.path === '/api/projects')
    expect(projects.map((r) => r.headers.get('X-Workspace-Id'))).toEqual(active === 'team' ? [] : ['mine'])
  })
})

// An action refused because its workspace went away elsewhere: one toast, the notice of the move, not the
// action's failure as well. A refusal in a workspace still listed keeps its failure toast.
import { flushPromises } from '@vue/test-utils'
import { beforeEach, expect, it, vi } from 'vitest'
import { toast } from 'vue-sonner'
import { apiFetch } from './api'
import { fakeService } from './testing/fake-service'
import { joinWorkspaces } from './testing/workspaces'
import { showFailure } from './ui/failure-toast'
import type { Workspace } from './workspace-types'
import { useWorkspaces } from './workspaces'

vi.mock('vue-sonner', () => ({ toast: Object.assign(vi.fn(), { error: vi.fn(), success: vi.fn(), warning: vi.fn(), dismiss: vi.fn() }) }))

const shown = () => [...vi.mocked(toast.error).mock.calls, ...vi.mocked(toast.warning).mock.calls].map(([title, options]) => [title, options?.description])

beforeEach(() => vi.clearAllMocks())

it.each<[string, (list: Workspace[]) => Workspace[], unknown[][]]>([
  ['deleted elsewhere', (list) => list.filter((w) => w.id !== 'team'), [['Workspace "team" is no longer available', 'Switched to mine.']]],
  ['still listed (a role refusal)', (list) => list, [['Failed to start timer', 'You are not a member of this workspace']]],
])('a start refused in a workspace %s gives one toast', async (_name, listAfter, toasts) => {
  const listed = joinWorkspaces({ team: 'member', mine: 'owner' })
  fakeService({
    'GET /api/workspaces': { status: 200, body: listAfter(listed) },
    'POST /api/time-entries/start': { status: 403, body: { statusMessage: 'You are not a member of this workspace' } },
    'GET /api/projects': { status: 200, body: [] },
    'GET /api/tags': { status: 200, body: [] },
    'GET /api/integrations': { status: 200, body: [] },
    'GET /api/feature-flags': { status: 200, body: {} },
  })
  await apiFetch('/api/time-entries/start', { method: 'POST', workspaceId: 'team', body: {} }).catch((error) => showFailure('Failed to start timer', error))
  await flushPromises()
  expect(shown()).toEqual(toasts)
  expect(useWorkspaces().activeWorkspaceId.value).toBe(listAfter(listed).some((w) => w.id === 'team') ? 'team' : 'mine')
})

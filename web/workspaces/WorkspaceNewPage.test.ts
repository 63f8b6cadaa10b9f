import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { fakeService } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { showToast } from '@/core/ui/toast'
import WorkspaceNewPage from './WorkspaceNewPage.vue'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))
beforeEach(() => vi.mocked(showToast).mockClear())

const created = { id: 'new', name: 'My Team 2', slug: 'my-team-2', description: null, personal: false, role: 'owner', memberCount: 1, currency: 'CZK' }

describe('create workspace page', () => {
  it.each<[string, ScriptedAnswer, object, string]>([
    ['created', { status: 201, body: created }, { title: 'Workspace created', color: 'success' }, '/workspace/settings'],
    ['a taken slug', { status: 409, body: { statusMessage: 'That slug is already taken' } }, { title: 'Failed to create workspace', description: 'That slug is already taken', color: 'error' }, '/workspace/new'],
    ['a failure without a message', { status: 500 }, { title: 'Failed to create workspace', description: 'Something went wrong', color: 'error' }, '/workspace/new'],
  ])('%s: shows %o and ends at %s', async (_, answer, toast, landed) => {
    useActiveWorkspaceId().value = 'mine'
    const service = fakeService({
      'POST /api/workspaces': answer,
      'GET /api/workspaces': { status: 200, body: [created] },
    })
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: { render: () => null } }] })
    await router.push('/workspace/new')
    const wrapper = mount(WorkspaceNewPage, { global: { plugins: [router] } })
    const submit = () => wrapper.findAll('button').find((b) => b.text() === 'Create workspace')!
    expect(submit().attributes('disabled')).toBe('')
    await wrapper.findAll('input')[0]!.setValue('My Team 2')
    await wrapper.find('textarea').setValue('   ')
    expect(submit().attributes('disabled')).toBeUndefined()
    await wrapper.find('form').trigger('submit')
    await flushPromises()
    expect(JSON.parse(service.requests[0]!.body!)).toEqual({ name: 'My Team 2', slug: 'my-team-2', description: null })
    expect(showToast).toHaveBeenCalledWith(toast)
    expect(router.currentRoute.value.path).toBe(landed)
    expect(useActiveWorkspaceId().value).toBe(landed === '/workspace/settings' ? 'new' : 'mine')
    expect((wrapper.findAll('input')[1]!.element as HTMLInputElement).value).toBe('my-team-2')
  })
})

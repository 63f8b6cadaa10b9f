import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from '@/core/active-workspace'
import { registerRouter } from '@/core/navigation'
import type { User } from '@/core/session-types'
import { useState } from '@/core/state'
import { deferred, fakeService, type Handler } from '@/core/testing/fake-service'
import type { ScriptedAnswer } from '@/core/testing/fake-fetch'
import { showToast } from '@/core/ui/toast'
import InvitePage from './InvitePage.vue'
import type { InvitationPreview } from '@/core/workspace-types'

vi.mock('@/core/ui/toast', () => ({ showToast: vi.fn() }))

const preview: InvitationPreview = {
  email: 'Ada@example.test',
  role: 'admin',
  status: 'pending',
  workspaceName: 'design crew',
  inviterName: 'Grace',
  expiresAt: '2030-05-04T12:00:00Z',
}
const user = (email: string): User => ({ id: 'u1', email, name: 'Ada', isAdmin: false }) as User

async function open(routes: Record<string, Handler | ScriptedAnswer>, signedInAs: string | null, path = '/invite/tok%2F1?from=mail') {
  const service = fakeService(routes)
  useState<User | null>('auth-user', () => null).value = signedInAs ? user(signedInAs) : null
  const router = createRouter({
    history: createMemoryHistory(),
    routes: [
      { path: '/invite/:token', component: InvitePage },
      { path: '/:other(.*)*', component: {} },
    ],
  })
  registerRouter(router)
  await router.push(path)
  const wrapper = mount(InvitePage, { global: { plugins: [router] } })
  await flushPromises()
  return { wrapper, router, service }
}

beforeEach(() => vi.mocked(showToast).mockClear())

describe('invitation page', () => {
  it.each<[string, ScriptedAnswer, string | null, string[], string[]]>([
    ['pending, signed out', { status: 200, body: preview }, null, ['Join design crew', 'Grace invited you to join as an admin', 'Your role', 'Admin', 'May 4, 2030', 'You need to sign in'], ['Accept invitation']],
    ['pending, other account', { status: 200, body: preview }, 'bob@example.test', ["This invitation was sent to Ada@example.test, but you're signed in as bob@example.test", 'Sign in with a different account'], ['Accept invitation', 'Sign in to accept']],
    ['pending, invited account', { status: 200, body: { ...preview, role: 'viewer' } }, 'Ada@example.test', ['invited you to join as a viewer', 'Accept invitation', 'Decline'], ['Sign in to accept', 'signed in as']],
    ['pending, invited account in other letter case', { status: 200, body: preview }, 'ada@EXAMPLE.test', ['Accept invitation', 'Decline'], ['Sign in to accept', 'signed in as']],
    ['declined', { status: 200, body: { ...preview, status: 'declined' } }, null, ['Invitation already used', 'This invitation has been declined.', 'Go to dashboard'], ['Join']],
    ['unknown', { status: 404, body: { statusMessage: 'Invitation not found' } }, null, ['Invitation not found', 'This invitation link may be invalid or has been revoked.'], ['Join']],
    ['unreadable', { status: 500 }, 'Ada@example.test', ['Something went wrong', 'Could not load the invitation. Please try again.'], ['Join']],
  ])('%s', async (_, answer, signedInAs, shown, hidden) => {
    const { wrapper, service } = await open({ 'GET /api/invitations/tok%2F1': answer }, signedInAs)
    const text = wrapper.text().replace(/\s+/g, ' ')
    for (const piece of shown) expect(text).toContain(piece)
    for (const piece of hidden) expect(text).not.toContain(piece)
    expect(service.calls()[0]).toBe('GET /api/invitations/tok%2F1')
  })

  it('sends a signed-out visitor to sign in and sign up with the full path of the page', async () => {
    const { wrapper } = await open({ 'GET /api/invitations/tok%2F1': { status: 200, body: preview } }, null)
    const back = encodeURIComponent('/invite/tok%2F1?from=mail')
    const links = wrapper.findAll('a').map((a) => a.attributes('href'))
    expect(links).toEqual(expect.arrayContaining([`/login?redirect=${back}`, `/register?redirect=${back}`]))
  })

  it('leaves for home only after the workspace list is loaded and the new workspace is active', async () => {
    useActiveWorkspaceId().value = 'personal'
    const projects = deferred<ScriptedAnswer>()
    const { wrapper, router, service } = await open(
      {
        'GET /api/invitations/tok%2F1': { status: 200, body: preview },
        'POST /api/invitations/accept': { status: 200, body: { workspaceId: 'crew', workspaceName: 'design crew' } },
        'GET /api/workspaces': {
          status: 200,
          body: [
            { id: 'personal', name: 'Ada', personal: true, role: 'owner' },
            { id: 'crew', name: 'design crew', personal: false, role: 'admin' },
          ],
        },
        'GET /api/projects': () => projects.promise,
        'GET /api/tags': { status: 200, body: [] },
        'GET /api/integrations': { status: 200, body: [] },
        'GET /api/feature-flags': { status: 200, body: {} },
      },
      'Ada@example.test',
    )
    await wrapper.findAll('button').find((b) => b.text() === 'Accept invitation')!.trigger('click')
    await flushPromises()
    expect(JSON.parse(service.requests[1]!.body!)).toEqual({ token: 'tok/1' })
    expect(showToast).toHaveBeenCalledWith({ title: 'Invitation accepted', description: "You've joined design crew.", color: 'success' })
    expect(useActiveWorkspaceId().value).toBe('crew')
    expect(router.currentRoute.value.path).toBe('/invite/tok%2F1')
    projects.resolve({ status: 200, body: [] })
    await flushPromises()
    expect(router.currentRoute.value.path).toBe('/')
  })

  it.each<[number, string | undefined, string | null, string | null, string]>([
    [410, undefined, 'Invitation expired', null, ''],
    [500, undefined, null, 'Failed to accept invitation', 'Please try again.'],
    [403, 'This invitation was sent to another address', null, 'Failed to accept invitation', 'This invitation was sent to another address'],
  ])('an accept answered %i (%s) shows %s or the toast %s', async (status, message, heading, toast, description) => {
    const { wrapper, router } = await open(
      {
        'GET /api/invitations/tok%2F1': { status: 200, body: preview },
        'POST /api/invitations/accept': { status, body: message ? { statusMessage: message } : undefined },
      },
      'Ada@example.test',
    )
    await wrapper.findAll('button').find((b) => b.text() === 'Accept invitation')!.trigger('click')
    await flushPromises()
    if (heading) expect(wrapper.text()).toContain('This invitation has expired. Ask the workspace admin to send a new one.')
    if (heading) expect(wrapper.find('h1').text()).toBe(heading)
    if (toast) expect(showToast).toHaveBeenCalledWith({ title: toast, description, color: 'error' })
    if (toast) expect(wrapper.text()).toContain('Join design crew')
    expect(router.currentRoute.value.path).toBe('/invite/tok%2F1')
  })
})

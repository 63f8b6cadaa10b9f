import { flushPromises } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { createMemoryHistory, createRouter } from 'vue-router'
import { useActiveWorkspaceId } from './active-workspace'
import { useAuth } from './auth'
import { readCookie, writeCookie } from './cookies'
import { useFeatureFlags } from './feature-flags'
import { registerRouter } from './navigation'
import { useProjects } from './requests/projects'
import { useState } from './state'
import { useTags } from './requests/tags'
import { installFakeShell, installFakeShellWithToken } from './testing/fake-shell'
import { deferred, fakeService } from './testing/fake-service'
import { patience } from '@/core/testing/patience'

const ada = { id: 'u1', name: 'Ada', email: 'ada@example.test', isAdmin: false }

describe('fetchUser', () => {
  it.each([
    ['with consent', { user: ada, consent: { analytics: true, ads: false } }, 'true'],
    ['without consent', { user: ada }, null],
  ])('keeps the user signed in %s', async (_, body, analyticsCookie) => {
    fakeService({ 'GET /api/auth/me': { status: 200, body } })
    const { user, loading, fetchUser } = useAuth()
    await fetchUser()
    expect(user.value).toEqual(ada)
    expect(loading.value).toBe(false)
    expect(readCookie('larkwheel-analytics')).toBe(analyticsCookie)
  })

  it.each([401, 500])('counts a %i as signed out', async (status) => {
    fakeService({ 'GET /api/auth/me': { status } })
    const { user, loading, fetchUser } = useAuth()
    await fetchUser()
    expect(user.value).toBeNull()
    expect(loading.value).toBe(false)
  })

  it('in the shell without a token is signed out without asking the service', async () => {
    installFakeShellWithToken(null)
    const service = fakeService({ 'GET /api/auth/me': { status: 200, body: { user: ada } } })
    const { user, loading, fetchUser } = useAuth()
    await fetchUser()
    expect(user.value).toBeNull()
    expect(loading.value).toBe(false)
    expect(service.requests).toEqual([])
  })
})

describe('login', () => {
  it('in the shell stores the token before the user appears', async () => {
    const { user, login } = useAuth()
    let userWhenTokenStored: unknown = 'never'
    const shell = installFakeShell({
      commands: {
        get_auth_token: () => null,
        set_auth_token: () => {
          userWhenTokenStored = user.value
          return null
        },
        set_sync_config: () => null,
      },
    })
    fakeService({ 'POST /api/auth/login': { status: 200, body: { user: ada, token: 'tok-9', consent: { analytics: false, ads: false } } } })
    await login('ada@example.test', 'pw')
    expect(userWhenTokenStored).toBeNull()
    expect(shell.invocations.find((call) => call.command === 'set_auth_token')?.args).toEqual({ token: 'tok-9' })
    expect(user.value).toEqual(ada)
  })

  it('in the shell stays signed in when the secret store refuses the token', async () => {
    const { user, login } = useAuth()
    const shell = installFakeShell({
      commands: {
        get_auth_token: () => null,
        set_auth_token: () => Promise.reject(new Error('the secret store refused the sign-in token')),
        set_sync_config: () => null,
      },
    })
    fakeService({ 'POST /api/auth/login': { status: 200, body: { user: ada, token: 'tok-9', consent: { analytics: false, ads: false } } } })
    await login('ada@example.test', 'pw')
    expect(user.value).toEqual(ada)
    expect(shell.invocations.find((call) => call.command === 'set_sync_config')?.args).toMatchObject({ token: 'tok-9' })
  })

  it('in the shell signs in while the keyring still holds the token write, which follows', async () => {
    const { user, login } = useAuth()
    const write = deferred<null>()
    const shell = installFakeShell({
      commands: { get_auth_token: () => null, set_auth_token: () => write.promise, set_sync_config: () => null },
    })
    fakeService({ 'POST /api/auth/login': { status: 200, body: { user: ada, token: 'tok-9', consent: { analytics: false, ads: false } } } })
    await login('ada@example.test', 'pw')
    expect(user.value).toEqual(ada)
    const writes = () => shell.invocations.map((call) => call.command).filter((command) => command.startsWith('set_'))
    expect(writes()).toEqual(['set_auth_token'])
    write.resolve(null)
    await flushPromises()
    expect(writes()).toEqual(['set_auth_token', 'set_sync_config'])
  })

  it('sends the browser choice when the service has none', async () => {
    writeCookie('larkwheel-isConsentGiven', 'true')
    writeCookie('larkwheel-analytics', 'true')
    const service = fakeService({
      'POST /api/auth/login': { status: 200, body: { user: ada, token: 't', consent: { analytics: false, ads: false } } },
      'PUT /api/auth/consent': { status: 500 },
    })
    await useAuth().login('ada@example.test', 'pw')
    const consent = service.requests.find((r) => r.path === '/api/auth/consent')
    expect(JSON.parse(consent!.body!)).toEqual({ analytics: true, ads: false })
  })

  it('takes the service choice over the browser one when it has one', async () => {
    writeCookie('larkwheel-isConsentGiven', 'true')
    const service = fakeService({
      'POST /api/auth/login': { status: 200, body: { user: ada, token: 't', consent: { analytics: true, ads: false } } },
    })
    await useAuth().login('ada@example.test', 'pw')
    expect(service.calls()).toEqual(['POST /api/auth/login'])
    expect(readCookie('larkwheel-analytics')).toBe('true')
  })

  it('fails with the request failure and leaves the session as it was', async () => {
    fakeService({ 'POST /api/auth/login': { status: 401, body: { statusMessage: 'Invalid credentials' } } })
    const { user, login } = useAuth()
    await expect(login('a@b.c', 'x')).rejects.toMatchObject({ status: 401 })
    expect(user.value).toBeNull()
  })
})

describe('logout', () => {
  it.each([
    ['sign-out, even when the service fails', () => useAuth().logout()],
    ['a 401 on any request', () => useTags().fetch()],
  ])('%s ends the session: forgets every list and draft of the user and shows the sign-in page', async (_, end) => {
    const router = createRouter({ history: createMemoryHistory(), routes: [{ path: '/:all(.*)*', component: {} }] })
    registerRouter(router)
    await router.push('/projects')
    const shell = installFakeShellWithToken('tok-1')
    fakeService({
      'GET /api/auth/me': { status: 200, body: { user: ada } },
      'GET /api/projects': { status: 200, body: [{ id: 'p1', name: 'Secret' }] },
      'GET /api/feature-flags': { status: 200, body: { 'bug-report': true } },
      'POST /api/auth/logout': { status: 500 },
      'GET /api/tags': { status: 401 },
    })
    const auth = useAuth()
    await auth.fetchUser()
    useActiveWorkspaceId().value = 'w1'
    useState('workspaces', () => [] as unknown[]).value = [{ id: 'w1' }]
    await useProjects().fetch()
    await useFeatureFlags().fetchFlags()
    const runningTimer = useState<unknown>('timer-current', () => null)
    runningTimer.value = { id: 'e1', description: 'private work' }
    const draft = useState<Record<string, unknown>>('record-drafts:timer-idle', () => ({}))
    draft.value = { idle: { description: { value: 'private draft', base: '', mark: 1 } } }
    const reportProjects = useState<string[]>('report-filter-projects', () => [])
    reportProjects.value = ['p1']
    const reportMember = useState<string | null>('report-member-id', () => null)
    reportMember.value = 'm1'

    await end()

    await vi.waitFor(() => expect(router.currentRoute.value.path).toBe('/login'), patience)
    expect(auth.user.value).toBeNull()
    expect(shell.token()).toBeNull()
    expect(shell.invocations.filter((call) => call.command === 'set_sync_config').at(-1)?.args).toMatchObject({ token: null })
    expect(draft.value).toEqual({})
    expect(useProjects().projects.value).toEqual([])
    expect(useState('workspaces', () => []).value).toEqual([])
    expect(useActiveWorkspaceId().value).toBeNull()
    expect(readCookie('active-workspace-id')).toBeNull()
    expect(useFeatureFlags().isEnabled('bug-report')).toBe(false)
    expect(runningTimer.value).toBeNull()
    expect(reportProjects.value).toEqual([])
    expect(reportMember.value).toBeNull()
  })

  it('waits for a session end already under way', async () => {
    const keyring = deferred<null>()
    installFakeShellWithToken('tok-1', { commands: { set_auth_token: () => keyring.promise } })
    const service = fakeService({
      'GET /api/auth/me': { status: 200, body: { user: ada } },
      'GET /api/tags': { status: 401 },
      'POST /api/auth/logout': { status: 204 },
    })
    const auth = useAuth()
    await auth.fetchUser()
    await useTags().fetch()

    const userAfterLogout = auth.logout().then(() => auth.user.value)
    await vi.waitFor(() => expect(service.calls()).toContain('POST /api/auth/logout'), patience)
    await flushPromises()
    keyring.resolve(null)

    expect(await userAfterLogout).toBeNull()
  })

  it('drops a list answer of the previous user that arrives after sign-out', async () => {
    const late = deferred<{ status: number; body: unknown }>()
    fakeService({ 'GET /api/projects': () => late.promise, 'POST /api/auth/logout': { status: 204 } })
    const loading = useProjects().fetch()
    await useAuth().logout()
    late.resolve({ status: 200, body: [{ id: 'p1', name: 'Secret' }] })
    await loading
    expect(useProjects().projects.value).toEqual([])
  })
})

describe('a 401', () => {
  it.each([
    ['while signed out (a wrong password at sign-in)', null, 401, false],
    ['of another status while signed in', ada, 403, true],
  ])('%s changes no session', async (_, signedIn, status, staysSignedIn) => {
    const shell = installFakeShellWithToken('tok-1')
    useState<unknown>('auth-user', () => null).value = signedIn
    fakeService({ 'GET /api/tags': { status } })
    await useTags().fetch()
    expect(useAuth().user.value !== null).toBe(staysSignedIn)
    expect(shell.token()).toBe('tok-1')
  })
})

describe('changePassword', () => {
  it('replaces the shell token, and changes no token in a browser', async () => {
    fakeService({ 'PUT /api/auth/password': { status: 200, body: { token: 'new' } } })
    await useAuth().changePassword('old-pw', 'new-pw')
    const shell = installFakeShellWithToken('old')
    await useAuth().changePassword('old-pw', 'new-pw')
    expect(shell.token()).toBe('new')
  })
})

describe('feature flags', () => {
  it('are off before the first load and after a failed one', async () => {
    const { isEnabled, fetchFlags } = useFeatureFlags()
    expect(isEnabled('bug-report')).toBe(false)
    fakeService({ 'GET /api/feature-flags': { status: 500 } })
    await fetchFlags()
    expect(isEnabled('bug-report')).toBe(false)
  })
})

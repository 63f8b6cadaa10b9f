import { beforeEach, describe, expect, it, vi } from 'vitest'
import { answerLost, ApiError, apiFetch, apiFetchThrough, errorStatus, pushSyncConfig, REQUEST_TIME_LIMIT_MS, setToken } from './api'
import { useActiveWorkspaceId } from './active-workspace'
import { installFakeShell, installFakeShellWithToken } from './testing/fake-shell'
import { stubFetch } from './testing/fake-fetch'
import { inTimeZone } from './testing/time-zone'
import { deferred } from './testing/fake-service'
import { showToast } from './ui/toast'

vi.mock('./ui/toast', () => ({ showToast: vi.fn() }))

const retryStatuses = [408, 409, 425, 429, 500, 502, 503, 504]

describe('apiFetch retries', () => {
  it.each(retryStatuses)('sends a GET answered %i a second time and then fails', async (status) => {
    const requests = stubFetch(() => ({ status, body: { statusMessage: 'busy' } }))
    const error = await apiFetch('/api/projects').catch((e: unknown) => e)
    expect(requests).toHaveLength(2)
    expect(error).toBeInstanceOf(ApiError)
    expect(errorStatus(error)).toBe(status)
  })

  it.each([400, 401, 403, 404, 422])('does not retry a GET answered %i', async (status) => {
    const requests = stubFetch(() => ({ status }))
    await expect(apiFetch('/api/projects')).rejects.toBeInstanceOf(ApiError)
    expect(requests).toHaveLength(1)
  })

  it.each(['POST', 'PUT', 'PATCH', 'DELETE'] as const)('never retries a %s', async (method) => {
    const requests = stubFetch(() => ({ status: 503 }))
    await expect(apiFetch('/api/projects', { method, body: { name: 'x' }, workspaceId: 'ws1' })).rejects.toBeInstanceOf(ApiError)
    expect(requests).toHaveLength(1)
  })

  it('retries a GET that got no answer, and a good second answer is the result', async () => {
    let calls = 0
    const requests = stubFetch(() => (calls++ === 0 ? 'network' : { status: 200, body: [{ id: '1' }] }))
    await expect(apiFetch('/api/projects')).resolves.toEqual([{ id: '1' }])
    expect(requests).toHaveLength(2)
  })

  it('does not retry a POST that got no answer', async () => {
    const requests = stubFetch(() => 'network')
    const error = (await apiFetch('/api/projects', { method: 'POST', body: {}, workspaceId: 'ws1' }).catch((e: unknown) => e)) as ApiError
    expect(requests).toHaveLength(1)
    expect(error.status).toBeUndefined()
    expect(error.message).toBe('[POST] "https://api.test/api/projects": <no response> Failed to fetch')
  })
})

describe('the time limit', () => {
  /** A service that never answers: each request waits until its signal gives up on it. */
  function stubHangingFetch() {
    const sent: string[] = []
    vi.stubGlobal('fetch', vi.fn((input: RequestInfo | URL, init: RequestInit = {}) => {
      sent.push(String(input))
      return new Promise((_resolve, reject) => {
        const signal = init.signal!
        if (signal.aborted) reject(signal.reason)
        signal.addEventListener('abort', () => reject(signal.reason))
      })
    }))
    return sent
  }

  const path = '/api/time-entries/1'
  it.each([
    ['a read', () => apiFetch(path, {})],
    ['a write', () => apiFetch(path, { method: 'PUT', body: { description: 'x' }, workspaceId: 'ws1' })],
    ['a read with a signal of its own', () => apiFetch(path, { signal: new AbortController().signal })],
    ['a read sent elsewhere (a worker)', () => apiFetchThrough(path, {}, () => new Promise<never>(() => undefined))],
  ])('ends %s that never answers as a lost answer once the limit runs out', async (_, send) => {
    vi.useFakeTimers()
    try {
      stubHangingFetch()
      let outcome: unknown = 'pending'
      void send().catch((error: unknown) => (outcome = error))
      await vi.advanceTimersByTimeAsync(REQUEST_TIME_LIMIT_MS - 1)
      expect(outcome).toBe('pending')
      await vi.advanceTimersByTimeAsync(1)
      expect(outcome).toBeInstanceOf(ApiError)
      expect(answerLost(outcome)).toBe(true)
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('ApiError', () => {
  it('carries the status in every field, the reason phrase, the body and a readable message', async () => {
    stubFetch(() => ({ status: 404, body: { statusMessage: 'Project not found' } }))
    const error = (await apiFetch('/api/projects/7').catch((e: unknown) => e)) as ApiError
    expect(error.status).toBe(404)
    expect(error.statusCode).toBe(404)
    expect(error.response?.status).toBe(404)
    expect(error.statusText).toBe('Not Found')
    expect(error.statusMessage).toBe('Not Found')
    expect(error.data).toEqual({ statusMessage: 'Project not found' })
    expect(error.message).toBe('[GET] "https://api.test/api/projects/7": 404 Not Found')
  })
})

describe('apiFetch requests', () => {
  it('answers nothing for a 204', async () => {
    stubFetch(() => ({ status: 204 }))
    await expect(apiFetch('/api/tags/1', { method: 'DELETE', workspaceId: 'ws1' })).resolves.toBeUndefined()
  })

  it('in a browser sends cookies, no Authorization, no-store, the workspace and JSON bodies', async () => {
    useActiveWorkspaceId().value = 'ws 1'
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/tags', { method: 'POST', body: { name: 'a' }, query: { q: 'two words' }, workspaceId: 'ws 1' })
    const [request] = requests
    expect(request.url).toBe('https://api.test/api/tags?q=two+words')
    expect(request.credentials).toBe('include')
    expect(request.cache).toBe('no-store')
    expect(request.headers.get('authorization')).toBeNull()
    expect(request.headers.get('x-workspace-id')).toBe('ws 1')
    expect(request.headers.get('content-type')).toBe('application/json')
    expect(request.headers.get('accept')).toBe('application/json')
    expect(request.body).toBe('{"name":"a"}')
  })

  describe.each(['America/St_Johns', 'Pacific/Kiritimati'])("in the user's zone %s", (zone) => {
    inTimeZone(zone)

    it.each([
      ['in a browser', () => undefined],
      ['inside the shell', () => installFakeShellWithToken('tok-1')],
    ])('%s names that zone on every request', async (_, install) => {
      install()
      const requests = stubFetch(() => ({ status: 200, body: {} }))
      await apiFetch('/api/projects')
      await apiFetch('/api/tags', { method: 'POST', body: { name: 'a' }, workspaceId: 'ws1' })
      expect(requests.map((request) => request.headers.get('x-time-zone'))).toEqual([zone, zone])
    })
  })

  it.each([
    ['names its own workspace', { workspaceId: 'w-other' }, 'w-other'],
    ['names none (undefined): the active one', {}, 'w-active'],
    ['names no workspace on purpose (null): none, not the active one', { workspaceId: null }, null],
  ])('a read that %s', async (_, options, header) => {
    useActiveWorkspaceId().value = 'w-active'
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/workspaces', options)
    expect(requests[0].headers.get('x-workspace-id')).toBe(header)
  })

  it('refuses a workspace write that names no workspace (null) before sending, whichever is active', async () => {
    useActiveWorkspaceId().value = 'w-active'
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await expect(apiFetch('/api/tags', { method: 'POST', body: {}, workspaceId: null })).rejects.toThrow('POST /api/tags names no workspace')
    expect(requests).toHaveLength(0)
  })

  it('leaves out the workspace header when no workspace is active', async () => {
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/workspaces')
    expect(requests[0].headers.has('x-workspace-id')).toBe(false)
  })

  it('inside the shell sends the stored token as a bearer and no cookies, to the shell-given base', async () => {
    installFakeShellWithToken('tok-1', { apiBase: 'https://other.test/' })
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/auth/me')
    expect(requests[0].url).toBe('https://other.test/api/auth/me')
    expect(requests[0].headers.get('authorization')).toBe('Bearer tok-1')
    expect(requests[0].credentials).toBeUndefined()
  })

  it('inside the shell carries the workspace active when the request was made, not one chosen while the token is read', async () => {
    const token = deferred<string>()
    installFakeShell({ commands: { get_auth_token: () => token.promise } })
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    useActiveWorkspaceId().value = 'w-old'
    const request = apiFetch('/api/projects')
    useActiveWorkspaceId().value = 'w-new'
    token.resolve('tok-1')
    await request
    expect(requests[0].headers.get('x-workspace-id')).toBe('w-old')
  })

  it('inside the shell sends a keepalive request at once, as a closing page needs, with the token last read', async () => {
    const later = deferred<string>()
    let read = 0
    installFakeShell({ commands: { get_auth_token: () => (read++ === 0 ? 'tok-1' : later.promise) } })
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/auth/me')
    void apiFetch('/api/integrations/c1/tag-mappings', { method: 'PATCH', account: true, body: { t1: '9' }, keepalive: true })
    // No turn of the event loop: a page being closed gives none.
    expect(requests).toHaveLength(2)
    expect(requests[1]).toMatchObject({ method: 'PATCH', keepalive: true })
    expect(requests[1].headers.get('authorization')).toBe('Bearer tok-1')
  })

  it('inside the shell without a token sends no Authorization', async () => {
    installFakeShellWithToken(null)
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/auth/me')
    expect(requests[0].headers.has('authorization')).toBe(false)
  })

  it('inside the shell still sends when reading the token fails', async () => {
    installFakeShell({ commands: { get_auth_token: () => Promise.reject(new Error('locked')) } })
    const requests = stubFetch(() => ({ status: 200, body: {} }))
    await apiFetch('/api/auth/me')
    expect(requests[0].headers.has('authorization')).toBe(false)
  })
})

describe('token hand-over', () => {
  beforeEach(() => vi.mocked(showToast).mockClear())

  it.each([
    ['a token', 'tok-2', 'tok-2', 'tok-2'],
    ['null', null, null, null],
    ['an empty token', '', null, ''],
  ])('setToken with %s stores it and tells the sync service', async (_, given, stored, synced) => {
    const shell = installFakeShellWithToken('old', { apiBase: 'https://api.example' })
    await setToken(given)
    expect(shell.token()).toBe(stored)
    expect(shell.invocations.map((call) => call.command)).toEqual(['set_auth_token', 'set_sync_config'])
    expect(shell.invocations[1].args).toEqual({ baseUrl: 'https://api.example', token: synced })
    expect(showToast).not.toHaveBeenCalled()
  })

  it.each([
    ['a sign-in', 't', 'Sign-in not saved in the system keyring'],
    ['a sign-out', null, 'Sign-in not removed from the system keyring'],
  ])('tells the user when the secret store refuses %s, and still pushes the sync configuration', async (_, token, title) => {
    const shell = installFakeShell({
      commands: { set_auth_token: () => Promise.reject(new Error('denied')), set_sync_config: () => null },
    })
    await expect(setToken(token)).resolves.toBeUndefined()
    expect(shell.invocations.map((call) => call.command)).toEqual(['set_auth_token', 'set_sync_config'])
    expect(vi.mocked(showToast).mock.calls).toEqual([[expect.objectContaining({ title, color: 'warning' })]])
  })

  it('pushSyncConfig falls back to the page origin when no base is configured', async () => {
    const shell = installFakeShell({ apiBase: '', commands: { set_sync_config: () => Promise.reject(new Error('no')) } })
    await expect(pushSyncConfig('t')).resolves.toBeUndefined()
    expect(shell.invocations[0].args).toEqual({ baseUrl: window.location.origin, token: 't' })
  })

  it('does nothing outside the shell', async () => {
    await expect(setToken('t')).resolves.toBeUndefined()
  })
})

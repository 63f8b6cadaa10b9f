import type { ServerResponse } from 'node:http'
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest'
import type { Service } from '../src/app.js'
import { call, changeOf, seedUsers, StreamReader, useService, type SeededUser } from './helpers.js'

let base: string
let service: Service
let ada: SeededUser
const open: StreamReader[] = []

useService((b, s) => {
  base = b
  service = s
})
afterAll(() => {
  for (const s of open) s.close()
})
beforeEach(async () => {
  for (const s of open.splice(0)) s.close()
  ada = (await seedUsers(base, 'ada@example.test'))[0]!
})

async function stream(headers: Record<string, string> = { Authorization: `Bearer ${ada.token}` }, query = ''): Promise<StreamReader> {
  const reader = await StreamReader.open(`${base}/api/time-entries/stream${query}`, headers)
  open.push(reader)
  return reader
}

describe('event stream', () => {
  it('is an uncompressed text/event-stream without the workspace header', async () => {
    const s = await stream({ Authorization: `Bearer ${ada.token}`, 'Accept-Encoding': 'gzip, br' })
    expect(s.response.status).toBe(200)
    expect(s.response.headers.get('content-type')).toMatch(/^text\/event-stream/)
    expect(s.response.headers.get('content-encoding')).toBeNull()
  })

  it('sends an unnamed typed frame for start, update, stop, discard and other edits', async () => {
    const s = await stream()
    const token = ada.token
    const started = await call(base, '/api/time-entries/start', { token, body: { description: 'a' } })
    expect(JSON.parse((await s.next(changeOf('started'))).data)).toEqual({ type: 'started', entryId: started.body.id })
    await call(base, `/api/time-entries/${started.body.id}`, { token, method: 'PUT', body: { description: 'b' } })
    await s.next(changeOf('updated'))
    await call(base, '/api/time-entries/stop', { token, method: 'POST' })
    await s.next(changeOf('stopped'))
    await call(base, `/api/time-entries/${started.body.id}`, { token, method: 'PUT', body: { description: 'c' } })
    await s.next(changeOf('synced'))
    const again = await call(base, '/api/time-entries/start', { token, body: {} })
    await s.next(changeOf('started'))
    await call(base, `/api/time-entries/${again.body.id}`, { token, method: 'DELETE' })
    await s.next(changeOf('discarded'))
  })

  it('only tells a user about their own entries', async () => {
    const [bob] = await seedUsers(base, 'bob@example.test')
    const s = await stream()
    await call(base, '/api/time-entries/start', { token: bob!.token, body: {} })
    const mine = await call(base, '/api/time-entries/start', { token: ada.token, body: {} })
    const frame = await s.next(changeOf('started'))
    expect(JSON.parse(frame.data).entryId).toBe(mine.body.id)
    await expect(s.next(changeOf('started'), 200)).rejects.toThrow()
  })

  it('sends `event: ping` keep-alives with a data line at the interval a test control sets', async () => {
    await call(base, '/__test/ping', { body: { ms: 50 } })
    const s = await stream()
    const ping = await s.next((f) => f.event === 'ping', 1000)
    expect(ping.data).not.toBe('')
    await s.next((f) => f.event === 'ping', 1000)
  })

  it.each([
    ['cookie', (t: string) => [{ Cookie: `larkwheel_session=${t}` }, ''] as const],
    ['?token=', (t: string) => [{}, `?token=${encodeURIComponent(t)}`] as const],
  ])('signs in by %s too', async (_name, make) => {
    const [headers, query] = make(ada.token)
    const s = await stream({ ...headers }, query)
    expect(s.response.status).toBe(200)
    await call(base, '/api/time-entries/start', { token: ada.token, body: {} })
    await s.next(changeOf('started'))
  })

  it.each([
    ['no credential', {}],
    ['an unknown token', { Authorization: 'Bearer nope' }],
  ])('answers 401 for %s', async (_name, headers) => {
    const s = await stream(headers)
    expect(s.response.status).toBe(401)
  })

  it('revoking a token closes its open streams, and the token then gets 401 on the stream', async () => {
    const s = await stream()
    const other = await call(base, '/api/auth/login', { body: { email: 'ada@example.test', password: 'password-123' } })
    const kept = await stream({ Authorization: `Bearer ${other.body.token}` })
    await call(base, '/__test/revoke', { body: { token: ada.token } })
    await s.ended()
    expect(kept.closed).toBe(false)
    expect((await stream()).response.status).toBe(401)
  })

  it('logout closes the streams of that token', async () => {
    const s = await stream()
    await call(base, '/api/auth/logout', { method: 'POST', token: ada.token })
    await s.ended()
  })

  it('the cut control ends streams, abruptly or not', async () => {
    const a = await stream()
    const cut = await call(base, '/__test/stream/cut', { body: { email: 'ada@example.test', abrupt: true } })
    expect(cut.body).toEqual({ closed: 1 })
    await a.ended()
    expect((await call(base, '/__test/streams')).body).toEqual({ open: 0 })
  })
})

describe('injected failures', () => {
  it('fails the next matching request with the status, then answers normally', async () => {
    await call(base, '/__test/fail', { body: { status: 503, path: '/api/time-entries/current', count: 2 } })
    const get = () => call(base, '/api/time-entries/current', { token: ada.token })
    expect((await get()).status).toBe(503)
    expect((await get()).body.statusMessage).toBe('Injected failure')
    expect((await get()).status).toBe(200)
  })

  it('lets the first `skip` matching requests through before it fails the next', async () => {
    await call(base, '/__test/fail', { body: { status: 500, path: '/api/time-entries/current', skip: 2 } })
    const statuses = []
    for (let i = 0; i < 4; i++) statuses.push((await call(base, '/api/time-entries/current', { token: ada.token })).status)
    expect(statuses).toEqual([200, 200, 500, 200])
  })

  it('delays the next matching request', async () => {
    await call(base, '/__test/delay', { body: { ms: 300, method: 'GET', path: '/api/auth/me' } })
    const started = Date.now()
    expect((await call(base, '/api/auth/me', { token: ada.token })).status).toBe(200)
    expect(Date.now() - started).toBeGreaterThanOrEqual(280)
  })

  it('keeps no stream for a client that left while its request was delayed', async () => {
    await call(base, '/__test/delay', { body: { ms: 500, path: '/api/time-entries/stream' } })
    const attach = vi.spyOn(service.hub, 'attach')
    const arrived = new Promise<ServerResponse>((resolve) => service.server.once('request', (_req, res) => resolve(res)))
    const client = new AbortController()
    const request = fetch(`${base}/api/time-entries/stream`, { headers: { Authorization: `Bearer ${ada.token}` }, signal: client.signal }).catch(() => undefined)
    const res = await arrived
    client.abort()
    await request
    await vi.waitFor(() => expect(res.destroyed).toBe(true))
    await vi.waitFor(() => expect(attach).toHaveBeenCalled(), { timeout: 2000 })
    attach.mockRestore()
    expect((await call(base, '/__test/streams')).body).toEqual({ open: 0 })
  })

  it('fails the stream itself', async () => {
    await call(base, '/__test/fail', { body: { status: 500, path: '/api/time-entries/stream' } })
    expect((await stream()).response.status).toBe(500)
  })
})

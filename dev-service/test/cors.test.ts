import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { seedUsers, start, type Running } from './helpers.js'

let svc: Running
let base: string
let token: string

beforeAll(async () => {
  svc = await start({ allowOrigins: ['http://127.0.0.1:5173'] })
  base = svc.base
  token = (await seedUsers(base, 'ada@example.test'))[0]!.token
})
afterAll(() => svc.close())

const PATHS = ['/api/auth/me', '/api/time-entries/current', '/api/time-entries/stream', '/api/projects/prj_1/rates/r_1', '/api/anything/unknown']

describe('preflight', () => {
  it.each([
    ['larkwheel://localhost', 204, 'larkwheel://localhost'],
    ['http://127.0.0.1:5173', 204, 'http://127.0.0.1:5173'],
    ['http://127.0.0.1:5174', 403, null],
    ['http://evil.example', 403, null],
    ['null', 403, null],
  ])('from %s answers %i with Allow-Origin %s', async (origin, status, allowed) => {
    for (const path of PATHS) {
      const res = await fetch(base + path, {
        method: 'OPTIONS',
        headers: { Origin: origin, 'Access-Control-Request-Method': 'PUT', 'Access-Control-Request-Headers': 'authorization, x-workspace-id, x-time-zone, content-type' },
      })
      expect(res.status, path).toBe(status)
      expect(res.headers.get('access-control-allow-origin'), path).toBe(allowed)
      if (status === 204) {
        expect(res.headers.get('access-control-allow-credentials')).toBe('true')
        const headers = res.headers.get('access-control-allow-headers')!.toLowerCase()
        for (const h of ['authorization', 'content-type', 'accept', 'x-workspace-id', 'x-time-zone']) expect(headers).toContain(h)
        expect(res.headers.get('access-control-allow-methods')).toContain('PUT')
      } else {
        expect(res.headers.get('access-control-allow-credentials')).toBeNull()
      }
    }
  })
})

describe('requests', () => {
  it.each([
    ['no Origin (the shell sync task, curl)', {}, 200, null],
    ['the shell origin', { Origin: 'larkwheel://localhost' }, 200, 'larkwheel://localhost'],
    ['a configured origin', { Origin: 'http://127.0.0.1:5173' }, 200, 'http://127.0.0.1:5173'],
    ['a foreign origin', { Origin: 'http://evil.example' }, 403, null],
  ])('with %s answer %i and Allow-Origin %s', async (_name, headers, status, allowed) => {
    const res = await fetch(`${base}/api/auth/me`, { headers: { ...headers, Authorization: `Bearer ${token}` } })
    expect(res.status).toBe(status)
    expect(res.headers.get('access-control-allow-origin')).toBe(allowed)
    expect(res.headers.get('vary')).toMatch(/Origin/)
  })

  it("accepts the service's own origin without CORS headers (the app it serves)", async () => {
    const res = await fetch(`${base}/api/auth/me`, { headers: { Origin: base, Authorization: `Bearer ${token}` } })
    expect(res.status).toBe(200)
    expect(res.headers.get('access-control-allow-origin')).toBeNull()
  })

  it('never answers a wildcard', async () => {
    const res = await fetch(`${base}/api/auth/me`, { headers: { Origin: '*' } })
    expect(res.headers.get('access-control-allow-origin')).toBeNull()
  })

  it('answers CORS headers on error answers and on the stream of an allowed origin', async () => {
    const denied = await fetch(`${base}/api/auth/me`, { headers: { Origin: 'larkwheel://localhost' } })
    expect(denied.status).toBe(401)
    expect(denied.headers.get('access-control-allow-origin')).toBe('larkwheel://localhost')
    const controller = new AbortController()
    const stream = await fetch(`${base}/api/time-entries/stream`, {
      headers: { Origin: 'http://127.0.0.1:5173', Authorization: `Bearer ${token}` },
      signal: controller.signal,
    })
    expect(stream.headers.get('access-control-allow-origin')).toBe('http://127.0.0.1:5173')
    controller.abort()
  })
})

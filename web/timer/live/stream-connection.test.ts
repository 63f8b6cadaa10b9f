import { afterEach, expect, it, vi } from 'vitest'
import { openBearerStream, type StreamHandlers } from './stream-connection'
import { patience } from '@/core/testing/patience'

function handlers() {
  return { onOpen: vi.fn(), onMessage: vi.fn(), onPing: vi.fn(), onError: vi.fn() } satisfies StreamHandlers
}

function streamOf(chunks: string[]): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(new TextEncoder().encode(chunk))
      controller.close()
    },
  })
  return new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' } })
}

afterEach(() => vi.unstubAllGlobals())

it('sends the token in the Authorization header, not in the address, and reads frames', async () => {
  const fetch = vi.fn(async () => streamOf(['event: ping\ndata: {}\n\n', 'data: {"type":"st', 'opped"}\n\n']))
  vi.stubGlobal('fetch', fetch)
  const h = handlers()
  const stream = openBearerStream('https://api.test/api/time-entries/stream', 's3cret', h)
  await vi.waitFor(() => expect(h.onError).toHaveBeenCalled(), patience)
  const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit]
  expect(url).toBe('https://api.test/api/time-entries/stream')
  expect(new Headers(init.headers).get('Authorization')).toBe('Bearer s3cret')
  expect(h.onOpen).toHaveBeenCalledOnce()
  expect(h.onPing).toHaveBeenCalledOnce()
  expect(h.onMessage).toHaveBeenCalledWith('{"type":"stopped"}')
  // The end of the body is final: the caller schedules the reconnect.
  expect(h.onError).toHaveBeenCalledWith(true)
  expect(stream.isClosed()).toBe(true)
})

it.each([
  ['a refused token', async () => new Response('{}', { status: 401 })],
  ['no answer', async () => Promise.reject(new TypeError('Failed to fetch'))],
])('reports %s as closed for good without opening', async (_name, answer) => {
  vi.stubGlobal('fetch', vi.fn(answer))
  const h = handlers()
  openBearerStream('/api/time-entries/stream', 't', h)
  await vi.waitFor(() => expect(h.onError).toHaveBeenCalledWith(true), patience)
  expect(h.onOpen).not.toHaveBeenCalled()
})

it('reports nothing after the caller closed it', async () => {
  vi.stubGlobal('fetch', vi.fn((_url: string, init: RequestInit) => new Promise((_resolve, reject) => {
    init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')))
  })))
  const h = handlers()
  const stream = openBearerStream('/api/time-entries/stream', 't', h)
  stream.close()
  await new Promise((resolve) => setTimeout(resolve, 0))
  expect(h.onError).not.toHaveBeenCalled()
})

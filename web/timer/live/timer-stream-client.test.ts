import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import type { StreamConnection, StreamHandlers } from './stream-connection'
import { createTimerStreamClient, reconnectDelay, refreshesEntries } from './timer-stream-client'

interface FakeStream extends StreamConnection {
  handlers: StreamHandlers
  closed: boolean
  token: string | null
}

function setup(options: { token?: () => Promise<string | null>; random?: number } = {}) {
  const streams: FakeStream[] = []
  let signedIn = true
  const deps = {
    isSignedIn: () => signedIn,
    readToken: options.token,
    open: vi.fn((token: string | null, handlers: StreamHandlers) => {
      const stream: FakeStream = {
        handlers,
        token,
        closed: false,
        isClosed: () => stream.closed,
        close: () => {
          stream.closed = true
        },
      }
      streams.push(stream)
      return stream
    }),
    reRead: vi.fn(),
    requestRefresh: vi.fn(),
    random: () => options.random ?? 0.999999,
  }
  const client = createTimerStreamClient(deps)
  const latest = () => streams[streams.length - 1]
  /** The stream is gone for good, as the service cutting it looks. */
  const cut = () => {
    latest().closed = true
    latest().handlers.onError(true)
  }
  return { client, deps, streams, latest, cut, signOut: () => (signedIn = false) }
}

beforeEach(() => {
  vi.useFakeTimers()
})

afterEach(() => {
  vi.useRealTimers()
})

describe('reconnectDelay', () => {
  it.each([
    [0, 0, 500],
    [0, 0.999999, 1000],
    [1, 0, 1000],
    [2, 1, 4000],
    [3, 0.5, 6000],
    [4, 1, 16000],
    [5, 0, 15000],
    [5, 1, 30000],
    [12, 1, 30000],
  ])('attempt %i with random %f waits %i ms', (attempt, random, delay) => {
    expect(reconnectDelay(attempt, random)).toBeCloseTo(delay, -1)
  })
})

describe('refreshesEntries', () => {
  it.each([
    ['{"type":"stopped"}', true],
    ['{"type":"discarded"}', true],
    ['{"type":"synced"}', true],
    ['{"type":"started"}', false],
    ['{"type":"updated"}', false],
    ['{}', true],
    ['not json', true],
    ['null', true],
  ])('%s refreshes: %s', (data, refreshes) => {
    expect(refreshesEntries(data)).toBe(refreshes)
  })
})

describe('the stream client', () => {
  it('re-reads on open and on every message, refreshing lists for stops only', async () => {
    const { client, deps, latest } = setup()
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    latest().handlers.onOpen()
    latest().handlers.onMessage('{"type":"started"}')
    expect(deps.reRead).toHaveBeenCalledTimes(2)
    expect(deps.requestRefresh).not.toHaveBeenCalled()
    latest().handlers.onMessage('{"type":"stopped"}')
    expect(deps.requestRefresh).toHaveBeenCalledOnce()
    latest().handlers.onPing()
    expect(deps.reRead).toHaveBeenCalledTimes(3)
  })

  it('spaces reconnects 1, 2, 4, 8 and 16 s at most, and an open resets the delay', async () => {
    const { client, deps, cut, latest } = setup({ random: 0.999999 })
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    const waits: number[] = []
    for (let i = 0; i < 5; i++) {
      cut()
      const opened = deps.open.mock.calls.length
      let waited = 0
      while (deps.open.mock.calls.length === opened) {
        await vi.advanceTimersByTimeAsync(100)
        waited += 100
      }
      waits.push(waited)
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 16000])
    latest().handlers.onOpen()
    cut()
    const opened = deps.open.mock.calls.length
    await vi.advanceTimersByTimeAsync(1000)
    expect(deps.open.mock.calls.length).toBe(opened + 1)
  })

  it('polls every 15 s while the stream is down and stops at the next sign of life', async () => {
    const { client, deps, cut, latest } = setup({ random: 1 })
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    latest().handlers.onError(false) // retrying by itself
    await vi.advanceTimersByTimeAsync(30_000)
    expect(deps.reRead).toHaveBeenCalledTimes(2)
    latest().handlers.onPing()
    await vi.advanceTimersByTimeAsync(30_000)
    expect(deps.reRead).toHaveBeenCalledTimes(2)
    cut()
    expect(deps.open).toHaveBeenCalledOnce()
  })

  it('reopens a stream silent for more than 60 s at the next watchdog beat', async () => {
    const { client, deps, streams } = setup()
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    streams[0].handlers.onOpen()
    await vi.advanceTimersByTimeAsync(60_000)
    expect(deps.open).toHaveBeenCalledOnce()
    await vi.advanceTimersByTimeAsync(15_000)
    expect(deps.open).toHaveBeenCalledTimes(2)
    expect(streams[0].closed).toBe(true)
  })

  it('keeps a stream that pings', async () => {
    const { client, deps, streams } = setup()
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    for (let i = 0; i < 10; i++) {
      await vi.advanceTimersByTimeAsync(25_000)
      streams[0].handlers.onPing()
    }
    expect(deps.open).toHaveBeenCalledOnce()
  })

  it('closes everything at sign-out and opens a new stream at the next sign-in', async () => {
    const { client, deps, streams, signOut } = setup()
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    streams[0].handlers.onError(false)
    signOut()
    client.stopEverything()
    expect(streams[0].closed).toBe(true)
    await vi.advanceTimersByTimeAsync(120_000)
    expect(deps.reRead).not.toHaveBeenCalled()
    expect(deps.open).toHaveBeenCalledOnce()
  })

  it('polls without a stream in the shell when no token is stored, and retries from the watchdog', async () => {
    let token: string | null = null
    const { client, deps, streams } = setup({ token: async () => token })
    client.signedIn()
    await vi.advanceTimersByTimeAsync(15_000)
    expect(deps.open).not.toHaveBeenCalled()
    expect(deps.reRead).toHaveBeenCalledOnce()
    token = 'secret'
    await vi.advanceTimersByTimeAsync(15_000)
    expect(streams.map((s) => s.token)).toEqual(['secret'])
  })

  it('reconnects at once when the window wakes without a usable stream', async () => {
    const { client, deps, cut } = setup()
    client.signedIn()
    await vi.advanceTimersByTimeAsync(0)
    cut()
    client.windowWoke()
    await vi.advanceTimersByTimeAsync(0)
    expect(deps.open).toHaveBeenCalledTimes(2)
    expect(deps.reRead).toHaveBeenCalledOnce()
    // The pending reconnect was cancelled: no third stream later.
    await vi.advanceTimersByTimeAsync(5_000)
    expect(deps.open).toHaveBeenCalledTimes(2)
  })
})

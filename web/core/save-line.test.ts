// The line of writes of one record: one request in flight, later ones in order, saves joined while waiting.
import { describe, expect, it, vi } from 'vitest'
import { lineSettled, linesSettledWithin, saveInLine, writeInLine, WRITES_BEFORE_LEAVING_MS } from './save-line'

/** A request that answers when told to, recording when it left and with what. */
function deferredSends() {
  const sent: string[] = []
  const answers: { resolve: (value: string) => void; reject: (error: Error) => void }[] = []
  const send = (body: string) => () => {
    sent.push(body)
    return new Promise<string>((resolve, reject) => answers.push({ resolve, reject }))
  }
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0))
  return { sent, answers, send, flush }
}

describe('a line of writes', () => {
  it('sends one write of a record at a time, in the order asked, whatever the answers', async () => {
    const { sent, answers, send, flush } = deferredSends()
    const first = writeInLine('entry:1', send('first'))
    const second = writeInLine('entry:1', send('second'))
    await flush()
    expect(sent).toEqual(['first'])
    answers[0]!.reject(new Error('refused'))
    await expect(first).rejects.toThrow('refused')
    await flush()
    expect(sent).toEqual(['first', 'second'])
    answers[1]!.resolve('stored')
    await expect(second).resolves.toBe('stored')
  })

  it('lets the writes of another record go at once', async () => {
    const { sent, answers, send, flush } = deferredSends()
    const both = Promise.all([writeInLine('entry:2', send('a')), writeInLine('entry:3', send('b'))])
    await flush()
    expect(sent).toEqual(['a', 'b'])
    for (const answer of answers) answer.resolve('stored')
    await both
  })

  it('joins saves asked for while one waits, sending the newest, and never joins across another write', async () => {
    const { sent, answers, send, flush } = deferredSends()
    void saveInLine('entry:4', send('in flight'))
    await flush()
    const joinedA = saveInLine('entry:4', send('edit A'))
    const joinedB = saveInLine('entry:4', send('edit A+B'))
    const stop = writeInLine('entry:4', send('stop'))
    const after = saveInLine('entry:4', send('after stop'))
    for (const expected of ['in flight', 'edit A+B', 'stop', 'after stop']) {
      await flush()
      expect(sent.at(-1)).toBe(expected)
      answers.at(-1)!.resolve(expected)
    }
    expect(await joinedA).toBe('edit A+B')
    expect(await joinedB).toBe('edit A+B')
    expect(await stop).toBe('stop')
    expect(await after).toBe('after stop')
  })

  it('settles once every write asked for, also those asked for while waiting, has settled', async () => {
    const { answers, send, flush } = deferredSends()
    void writeInLine('entry:5', send('one')).catch(() => undefined)
    let settled = false
    const waiting = lineSettled().then(() => (settled = true))
    await flush()
    void writeInLine('entry:5', send('two'))
    answers[0]!.reject(new Error('lost'))
    await flush()
    expect(settled).toBe(false)
    answers[1]!.resolve('two')
    await waiting
    expect(settled).toBe(true)
  })
})

describe('waiting for every line before a switch or a sign-out', () => {
  it('waits also for a line that starts while it waits', async () => {
    const { answers, send, flush } = deferredSends()
    void writeInLine('entry:6', send('first record'))
    let settled = false
    const waiting = lineSettled().then(() => (settled = true))
    await flush()
    void writeInLine('entry:7', send('second record'))
    answers[0]!.resolve('stored')
    await flush()
    expect(settled).toBe(false)
    answers[1]!.resolve('stored')
    await waiting
  })

  it.each([
    ['answers in time', true, 3_000],
    ['never answers', false, WRITES_BEFORE_LEAVING_MS],
  ])('goes on once a write that %s has landed, or after the limit at most', async (_, answers, goesAfterMs) => {
    vi.useFakeTimers()
    try {
      void writeInLine('entry:8', () => new Promise((resolve) => answers && setTimeout(resolve, 3_000)))
      let gone = false
      void linesSettledWithin(WRITES_BEFORE_LEAVING_MS)!.then(() => (gone = true))
      await vi.advanceTimersByTimeAsync(goesAfterMs - 1)
      expect(gone).toBe(false)
      await vi.advanceTimersByTimeAsync(1)
      expect(gone).toBe(true)
    } finally {
      vi.useRealTimers()
    }
  })
})

describe('the windows of one profile', () => {
  /** Web Locks as a browser grants them: one holder of a name at a time, in the order asked. */
  function fakeLocks() {
    const held = new Map<string, Promise<unknown>>()
    return {
      request(name: string, granted: () => Promise<unknown>) {
        const turn = (held.get(name) ?? Promise.resolve()).then(() => granted())
        held.set(name, turn.catch(() => undefined))
        return turn
      },
    }
  }

  /** A window's own line module, as another page loads it. */
  async function windowLine() {
    vi.resetModules()
    return import('./save-line')
  }

  it('take turns at a record: the second window\'s save leaves once the first window\'s write has answered', async () => {
    vi.stubGlobal('navigator', { locks: fakeLocks() })
    const [a, b] = [await windowLine(), await windowLine()]
    const { sent, answers, send, flush } = deferredSends()
    const first = a.writeInLine('entry:6', send('from A'))
    const second = b.saveInLine('entry:6', send('from B'))
    const other = b.writeInLine('entry:7', send('other record'))
    await flush()
    expect(sent).toEqual(['from A', 'other record'])
    answers[0]!.reject(new Error('refused'))
    await expect(first).rejects.toThrow('refused')
    await flush()
    expect(sent).toEqual(['from A', 'other record', 'from B'])
    answers[1]!.resolve('other')
    answers[2]!.resolve('stored')
    expect([await other, await second]).toEqual(['other', 'stored'])
  })

  it.each([
    { case: 'no locks', locks: undefined },
    { case: 'locks that refuse this origin', locks: { request: () => Promise.reject(new DOMException('opaque origin', 'SecurityError')) } },
  ])('with $case, a window\'s writes still go, once each, in its own order', async ({ locks }) => {
    vi.stubGlobal('navigator', { locks })
    const { sent, answers, send, flush } = deferredSends()
    const write = writeInLine('entry:9', send('one'))
    await flush()
    answers[0]!.reject(new Error('lost'))
    await expect(write).rejects.toThrow('lost')
    expect(sent).toEqual(['one'])
  })
})

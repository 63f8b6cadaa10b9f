// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import { coalesce } from './coalesce'

/** A read whose answers the test gives one at a time. */
function controlledRead(fails = false) {
  const pending: Array<() => void> = []
  let sent = 0
  const read = () =>
    new Promise<void>((resolve, reject) => {
      sent += 1
      pending.push(fails ? () => reject(new Error('down')) : resolve)
    })
  const answerNext = async () => {
    pending.shift()?.()
    // Lets the settled read's follow-ups run.
    for (let i = 0; i < 5; i += 1) await Promise.resolve()
  }
  return { read, answerNext, sent: () => sent }
}

describe('coalesce', () => {
  it.each([
    { name: 'one call', calls: 1, sent: 1 },
    { name: 'a second call while the first is under way', calls: 2, sent: 2 },
    { name: 'a thousand calls while the first is under way', calls: 1000, sent: 2 },
  ])('$name sends $sent reads', async ({ calls, sent }) => {
    const reads = controlledRead()
    const call = coalesce(reads.read)
    for (let i = 0; i < calls; i += 1) void call()
    await reads.answerNext()
    await reads.answerNext()
    expect(reads.sent()).toBe(sent)
  })

  it.each([{ fails: false }, { fails: true }])('answers every caller with a read sent after its call (first read fails: $fails)', async ({ fails }) => {
    const reads = controlledRead(fails)
    const call = coalesce(reads.read)
    void call().catch(() => undefined)
    let answered = false
    void call()
      .catch(() => undefined)
      .then(() => {
        answered = true
      })
    await reads.answerNext()
    expect(answered).toBe(false)
    expect(reads.sent()).toBe(2)
    await reads.answerNext()
    expect(answered).toBe(true)
  })

  it('sends the waiting read once the one under way has hung for its patience, and only then', async () => {
    vi.useFakeTimers()
    try {
      const reads = controlledRead()
      const call = coalesce(reads.read, { patienceMs: 1000 })
      void call()
      void call()
      await vi.advanceTimersByTimeAsync(999)
      expect(reads.sent()).toBe(1)
      await vi.advanceTimersByTimeAsync(1)
      expect(reads.sent()).toBe(2)
      // The hung read answering late does not let a third go out beside the second.
      await reads.answerNext()
      void call()
      expect(reads.sent()).toBe(2)
    } finally {
      vi.useRealTimers()
    }
  })

  it('with a spacing, starts reads at most once per spacing', async () => {
    vi.useFakeTimers()
    try {
      const reads = controlledRead()
      const call = coalesce(reads.read, { spacingMs: 250 })
      void call()
      await reads.answerNext()
      void call()
      void call()
      await vi.advanceTimersByTimeAsync(249)
      expect(reads.sent()).toBe(1)
      await vi.advanceTimersByTimeAsync(1)
      expect(reads.sent()).toBe(2)
      await reads.answerNext()
      await vi.advanceTimersByTimeAsync(250)
      void call()
      expect(reads.sent()).toBe(3)
    } finally {
      vi.useRealTimers()
    }
  })

  it('starts afresh once everything has been answered', async () => {
    const reads = controlledRead()
    const call = coalesce(reads.read)
    void call()
    await reads.answerNext()
    void call()
    expect(reads.sent()).toBe(2)
  })
})

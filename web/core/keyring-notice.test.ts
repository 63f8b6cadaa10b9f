import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { showWhileSlow } from './keyring-notice'

function notice(): HTMLElement {
  const element = document.createElement('p')
  element.hidden = true
  return element
}

describe('showWhileSlow', () => {
  beforeEach(() => vi.useFakeTimers())
  afterEach(() => vi.useRealTimers())

  it.each([
    { answeredAfterMs: 100, shownAt600: false },
    { answeredAfterMs: 5000, shownAt600: true },
  ])('a token read answered after $answeredAfterMs ms shows the notice at 600 ms: $shownAt600', async ({ answeredAfterMs, shownAt600 }) => {
    const element = notice()
    showWhileSlow(new Promise((ok) => setTimeout(ok, answeredAfterMs)), element, 600)
    await vi.advanceTimersByTimeAsync(600)
    expect(element.hidden).toBe(!shownAt600)
    await vi.advanceTimersByTimeAsync(answeredAfterMs)
    expect(element.hidden).toBe(true)
  })

  it('hides the notice also when the read fails', async () => {
    const element = notice()
    let fail: (reason: Error) => void = () => {}
    showWhileSlow(new Promise((_, reject) => (fail = reject)), element, 600)
    await vi.advanceTimersByTimeAsync(700)
    expect(element.hidden).toBe(false)
    fail(new Error('no secret service'))
    await vi.advanceTimersByTimeAsync(0)
    expect(element.hidden).toBe(true)
  })
})

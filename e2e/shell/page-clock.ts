// A clock for a shell page that a test can move forward: installed before any script of the page,
// it runs with real time, and `advancePageClock` moves Date, performance.now and the page's
// timers forward at once, so that a once-a-minute check comes without a minute's wait.
import type { Page } from 'puppeteer-core'

// Plain JavaScript: the page runs it as written, before its own scripts, on every load.
const CLOCK_SCRIPT = `(() => {
  const RealDate = Date
  const realNow = Date.now
  const realPerformanceNow = performance.now.bind(performance)
  const realSetTimeout = window.setTimeout.bind(window)
  const realClearTimeout = window.clearTimeout.bind(window)
  let offset = 0
  const now = () => realNow() + offset
  const timers = new Map()
  let nextId = 1

  function arm(id, timer) {
    timer.real = realSetTimeout(() => fire(id), Math.max(0, timer.due - now()))
  }
  function fire(id) {
    const timer = timers.get(id)
    if (!timer) return
    if (timer.every === null) timers.delete(id)
    else {
      timer.due += timer.every
      arm(id, timer)
    }
    timer.run()
  }
  function schedule(handler, delay, args, repeat) {
    const id = nextId++
    const wait = Math.max(0, Number(delay) || 0)
    const timer = { due: now() + wait, every: repeat ? Math.max(1, wait) : null, run: () => handler(...args), real: 0 }
    timers.set(id, timer)
    arm(id, timer)
    return id
  }
  function cancel(id) {
    const timer = timers.get(id)
    if (!timer) return
    realClearTimeout(timer.real)
    timers.delete(id)
  }

  window.setTimeout = (handler, delay, ...args) => schedule(handler, delay, args, false)
  window.setInterval = (handler, delay, ...args) => schedule(handler, delay, args, true)
  window.clearTimeout = cancel
  window.clearInterval = cancel
  performance.now = () => realPerformanceNow() + offset
  window.Date = class extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(now())
      else super(...args)
    }
    static now() {
      return now()
    }
  }
  window.__pageClock = {
    // Resolves once the timers that fell due have run: they were armed first, with no wait.
    advance(ms) {
      offset += ms
      for (const [id, timer] of timers) {
        realClearTimeout(timer.real)
        arm(id, timer)
      }
      return new Promise((done) => realSetTimeout(done, 0))
    },
    intervals: () => [...timers.values()].filter((timer) => timer.every !== null).map((timer) => timer.every),
  }
})()`

declare global {
  interface Window {
    __pageClock?: { advance(ms: number): Promise<void>; intervals(): number[] }
  }
}

/** Puts the clock into every document `page` loads from now on. */
export async function installPageClock(page: Page): Promise<void> {
  await page.evaluateOnNewDocument(CLOCK_SCRIPT)
}

/** The periods of the intervals the page has running. */
export const pageIntervals = (page: Page) => page.evaluate(() => window.__pageClock!.intervals())

/** Moves the page's clock `ms` forward; the timers that fall due in that span have run when it ends. */
export async function advancePageClock(page: Page, ms: number): Promise<void> {
  await page.evaluate((by) => window.__pageClock!.advance(by), ms)
}

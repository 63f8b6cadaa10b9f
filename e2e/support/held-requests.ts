// Holds a page's requests in the browser until the test lets them go. A state that lasts only while an answer
// is outstanding (a placeholder, a second click on a button whose write is in flight) is then there for as
// long as the test looks at it, however slow the machine: a delay on the service gives it a window that a
// busy machine can miss, or gives the delay to another request.
import type { Page, Route } from 'playwright-core'

export interface HeldRequests {
  /** Settles once the first matching request is being held. */
  arrived: Promise<void>
  /** Lets every held request go, in the order sent, and every later one through. */
  release(): Promise<void>
}

/** Holds `method` requests to exactly `path` (the query aside) from now until `release`. */
export async function holdRequests(page: Page, method: string, path: string): Promise<HeldRequests> {
  const matches = (url: URL) => url.pathname === path
  let held: Route[] | null = []
  const handler = async (route: Route) => {
    if (route.request().method() !== method) return route.fallback()
    if (held) held.push(route)
    else await route.continue()
  }
  await page.route(matches, handler)
  // A routed request is announced while the browser holds it, before any handler has answered it. The wait
  // ends, like every other of the page, with a failure that names what never came.
  const arrived = page.waitForRequest((request) => request.method() === method && matches(new URL(request.url()))).then(
    () => undefined,
    (error: Error) => {
      throw new Error(`no ${method} ${path} was sent: ${error.message}`)
    },
  )
  // A test may let the requests go without waiting for one; a page closed meanwhile is no failure then.
  arrived.catch(() => undefined)
  return {
    arrived,
    async release() {
      const waiting = held ?? []
      held = null
      for (const route of waiting) await route.continue()
      await page.unroute(matches, handler)
    },
  }
}

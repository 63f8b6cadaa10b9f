// Toasts as a record: every toast a page shows is written down the moment it appears. A toast is on screen
// a few seconds (with less motion it goes at once), and on a busy machine a poll of the screen can come
// before it and the next one after it; the record keeps it. The record lives in the tab's session storage,
// so that reloads and navigations within the app add to it, and a wait counts only what came after its mark.
import type { BrowserContext, Page } from 'playwright-core'

export interface Toast {
  title: string
  /** '' for a toast without one. */
  description: string
  /** Its computed font family as it appeared. */
  font: string
}

const recordKey = 'larkwheel-e2e-toasts'

/**
 * Runs in every document of the page from its start: appends each toast (or a toast's changed text) to the
 * record. (No named functions inside: the test runner's compiler would name them through a helper the page lacks.)
 */
function recordToasts(key: string): void {
  if (window !== window.top) return
  let storage: Storage
  try {
    storage = window.sessionStorage
  } catch {
    return // A document without an origin of its own (the first blank page) has no session storage.
  }
  const selector = '[data-sonner-toast]'
  const recorded = new WeakMap<Element, string>()
  new MutationObserver((mutations) => {
    // Added nodes too: a toast added and removed again before this runs is no longer in the document.
    const toasts = new Set<Element>()
    for (const { addedNodes } of mutations) {
      for (const node of addedNodes) {
        if (!(node instanceof Element)) continue
        if (node.matches(selector)) toasts.add(node)
        node.querySelectorAll(selector).forEach((toast) => toasts.add(toast))
      }
    }
    document.querySelectorAll(selector).forEach((toast) => toasts.add(toast))
    for (const toast of toasts) {
      const [title, description] = ['[data-title]', '[data-description]'].map((part) => (toast.querySelector(part)?.textContent ?? '').replace(/\s+/g, ' ').trim())
      const text = JSON.stringify({ title, description })
      if (recorded.get(toast) === text) continue
      recorded.set(toast, text)
      const shown = { title, description, font: getComputedStyle(toast).fontFamily }
      storage.setItem(key, JSON.stringify([...JSON.parse(storage.getItem(key) ?? '[]'), shown]))
    }
  }).observe(document, { childList: true, subtree: true, characterData: true })
}

/** Records the toasts of every page of `context`, for `toastsFromNow`. */
export async function recordToastsOf(context: BrowserContext): Promise<void> {
  await context.addInitScript(recordToasts, recordKey)
}

/** The record, in the page; none yet in a document without session storage. */
function recordOf(key: string): Toast[] {
  try {
    return JSON.parse(sessionStorage.getItem(key) ?? '[]')
  } catch {
    return []
  }
}
const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim()

export interface ToastsFromNow {
  /**
   * Waits for a toast titled `title` (and described `description`, where given), each read whole, shown after
   * the mark: one shown before it, with the same title, does not count.
   */
  shown(title: string, description?: string): Promise<Toast>
  /** Every toast shown since the mark, in order, however briefly. */
  seen(): Promise<Toast[]>
}

/** A mark in `page`'s record of toasts: what it answers is what the page shows from now on. */
export async function toastsFromNow(page: Page): Promise<ToastsFromNow> {
  const mark = (await page.evaluate(recordOf, recordKey)).length
  const seen = async () => (await page.evaluate(recordOf, recordKey)).slice(mark)
  return {
    seen,
    async shown(title, description) {
      const wanted = { title: collapsed(title), description: description === undefined ? null : collapsed(description) }
      try {
        const found = await page.waitForFunction(
          ({ key, mark, wanted }) => {
            let record: Toast[] = []
            try {
              record = JSON.parse(sessionStorage.getItem(key) ?? '[]')
            } catch {
              // Between documents: the next poll reads the new one's.
            }
            return record.slice(mark).find((toast) => toast.title === wanted.title && (wanted.description === null || toast.description === wanted.description))
          },
          { key: recordKey, mark, wanted },
          { polling: 100 },
        )
        return (await found.jsonValue()) as Toast
      } catch (error) {
        const since = await seen().catch(() => 'unknown, the page is gone')
        const what = `"${wanted.title}"${wanted.description === null ? '' : ` described "${wanted.description}"`}`
        throw new Error(`no toast ${what} was shown; the toasts shown since the mark: ${JSON.stringify(since)}`, { cause: error })
      }
    },
  }
}

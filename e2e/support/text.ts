// Waits for what the screen says, matched whole: a figure that changes ("1h 0m/1h 0m" to "0m/1h 0m") must
// not be taken as changed while the old text, which contains the new one, is still shown.
import type { Locator, Page } from 'playwright-core'

/** Matches exactly `text`, however its white space is laid out (runs of it, or at the ends). */
export function exactly(text: string): RegExp {
  const words = text.trim().split(/\s+/).map((word) => word.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&'))
  return new RegExp(`^\\s*${words.join('\\s+')}\\s*$`)
}

/** Waits until an element of `target` reads exactly `text`: an element reading more than that does not count. */
export async function waitForText(target: Locator, text: string, options: { timeout?: number } = {}): Promise<void> {
  await target.filter({ hasText: exactly(text) }).first().waitFor(options)
}

/** Waits until the workspace switcher names `name` as the active workspace, and no other. */
export async function waitForActiveWorkspace(page: Page, name: string): Promise<void> {
  await page.getByTestId('workspace-switcher').getByText(name, { exact: true }).waitFor()
}

/**
 * The text of the first element `selector` finds, its white space collapsed; null while there is none. It runs
 * in the page, for a wait that polls through `evaluate` (the shell's pages): compare what it answers whole.
 */
export function shownText(selector: string): string | null {
  const element = document.querySelector(selector)
  return element ? (element.textContent ?? '').replace(/\s+/g, ' ').trim() : null
}

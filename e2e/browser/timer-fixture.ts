// A signed-in user with a few projects, tags and entries of today, for the timer's browser tests.
import type { Locator, Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts.ts'
import type { AppPage } from '../support/browser.ts'
import type { RunningService } from '../support/service.ts'
import type { Suite } from '../support/suite.ts'

export const password = 'password-123'

export function todayAt(hours: number, minutes = 0): string {
  const date = new Date()
  date.setUTCHours(hours, minutes, 0, 0)
  return date.toISOString()
}

export async function seedTimerUser(service: RunningService): Promise<string> {
  const email = uniqueEmail('timer')
  await service.control('seed', {
    users: [{ email, name: 'Timer Tester', password }],
    projects: [{ email, name: 'Acme Website', color: '#3b82f6' }],
    tags: [{ email, name: 'design', color: '#ec4899' }],
    entries: [
      { email, description: 'Code review', projectName: 'Acme Website', startTime: todayAt(0, 10), endTime: todayAt(0, 40) },
      { email, description: 'Code review', projectName: 'Acme Website', startTime: todayAt(0, 45), endTime: todayAt(0, 55) },
      { email, description: 'Wireframes', tagNames: ['design'], startTime: todayAt(0, 0), endTime: todayAt(0, 5) },
    ],
  })
  return email
}

export async function openHome(page: Page, origin: string, email: string): Promise<void> {
  await signIn(page, email, password)
  await page.waitForURL(`${origin}/`)
  await page.getByTestId('entry-list').waitFor()
}

/** A new timer user, signed in on the home page of a fresh browser context. */
export async function openTimerHome(suite: Suite): Promise<AppPage> {
  const email = await seedTimerUser(suite.service())
  const app = await suite.open()
  await openHome(app.page, suite.service().origin, email)
  return app
}

/** The descriptions of the single rows, top to bottom. */
export function rowDescriptions(page: Page): Promise<string[]> {
  return page.getByTestId('entry-description').evaluateAll((inputs) => inputs.map((input) => (input as HTMLInputElement).value))
}

/** The single row whose description field holds `description` (field values are not attributes). */
export async function rowByDescription(page: Page, description: string): Promise<Locator> {
  const rows = page.getByTestId('entry-row')
  await page.waitForFunction(
    (text) => [...document.querySelectorAll<HTMLInputElement>('[data-testid="entry-description"]')].some((i) => i.value === text),
    description,
  )
  const index = await rows.evaluateAll(
    (elements, text) =>
      elements.findIndex((row) => row.querySelector<HTMLInputElement>('[data-testid="entry-description"]')?.value === text),
    description,
  )
  return rows.nth(index)
}

/** Waits until the service holds `count` open event streams. */
export async function waitForStreams(service: RunningService, count: number): Promise<void> {
  while ((await service.control<{ open: number }>('streams')).open < count) await new Promise((r) => setTimeout(r, 50))
}

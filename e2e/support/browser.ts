// Launches Debian's Chromium through playwright-core, one fresh context (cookies, storage) per test.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core'

const launchArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
]

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: launchArgs, headless: true })
}

export interface AppPage {
  context: BrowserContext
  page: Page
}

export async function openApp(browser: Browser, origin: string, colorScheme: 'light' | 'dark' = 'light', timezoneId = 'UTC'): Promise<AppPage> {
  const context = await browser.newContext({ baseURL: origin, colorScheme, timezoneId, viewport: { width: 1280, height: 800 } })
  const page = await context.newPage()
  return { context, page }
}

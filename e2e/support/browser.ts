// Launches Debian's Chromium through playwright-core, one fresh context (cookies, storage) per test.
import { buffer } from 'node:stream/consumers'
import { fileURLToPath } from 'node:url'
import { chromium, type Browser, type BrowserContext, type Download, type Page } from 'playwright-core'
import { recordToastsOf } from './toasts'

const launchArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  // Each context is a window whose address bar popup is a page of its own, drawn by a renderer of its own:
  // about two processor seconds per context, for a bar nobody sees.
  // A page's first visit to the service keeps the renderer it opened in rather than moving to one of the
  // service's own: the browser visits only the tests' own services, so isolating sites guards nothing here.
  '--disable-site-isolation-trials',
  '--disable-features=WebUIOmniboxPopup,WebUIOmniboxFullPopup,WebUIOmniboxAimPopup,IsolateOrigins,site-per-process',
]

const launchOptions = { executablePath: fileURLToPath(new URL('chromium.sh', import.meta.url)), args: launchArgs, headless: true }

/** Where a browser started for a whole run (shared-browser.ts) takes connections; unset when a file runs alone. */
export const sharedBrowserVariable = 'LARKWHEEL_SHARED_BROWSER'

/** The run's shared browser when there is one (closing it then ends only this file's contexts), else a browser of this file's own. */
export function launchBrowser(): Promise<Browser> {
  const shared = process.env[sharedBrowserVariable]
  return shared ? chromium.connect(shared) : chromium.launch(launchOptions)
}

/** A browser that takes connections from other processes, for a run of many test files. */
export const launchSharedBrowser = () => chromium.launchServer(launchOptions)

export interface AppPage {
  context: BrowserContext
  page: Page
}

export interface OpenOptions {
  colorScheme?: 'light' | 'dark'
  timezoneId?: string
  /** Leave the cookie question unanswered, so the consent banner shows (and covers the page's corner). */
  askConsent?: boolean
}

export async function openApp(browser: Browser, origin: string, options: OpenOptions = {}): Promise<AppPage> {
  const { colorScheme = 'light', timezoneId = 'UTC', askConsent = false } = options
  // Less motion: the endless animations of a running timer would each keep the software renderer busy.
  const context = await browser.newContext({ baseURL: origin, colorScheme, timezoneId, reducedMotion: 'reduce', viewport: { width: 1280, height: 800 } })
  // A wait ends when its condition comes; on a machine busy with other work that can take several times
  // Playwright's 30 s. Past two minutes it fails with what it waited for, before the test's own limit.
  context.setDefaultTimeout(120_000)
  await recordToastsOf(context)
  if (!askConsent) await context.addCookies([{ name: 'larkwheel-app-isConsentGiven', value: 'true', url: origin }])
  const page = await context.newPage()
  return { context, page }
}

/** A download's bytes, read through the browser's connection: a shared browser keeps its files where this process cannot open them. */
export async function downloadedBytes(download: Download): Promise<Buffer> {
  return buffer(await download.createReadStream())
}

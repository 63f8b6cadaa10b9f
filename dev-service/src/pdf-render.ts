// Prints a page of our own origin to PDF with a headless Chromium that this service starts for the one
// job, in a fresh profile, and ends afterwards. The page says it is ready with an element "#pdf-ready".
import { spawn, type ChildProcess } from 'node:child_process'
import { mkdtemp, rm } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { HttpError } from './http.js'

export interface PdfRenderOptions {
  browserPath: string
  timeoutMs: number
}

export const defaultPdfRenderOptions: PdfRenderOptions = {
  browserPath: process.env.LARKWHEEL_PDF_BROWSER || '/usr/bin/chromium',
  timeoutMs: 60_000,
}

const BROWSER_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--remote-debugging-port=0',
]

/** Resolves with the DevTools address the browser prints on stderr; rejects when it exits first. */
function devToolsAddress(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let seen = ''
    child.stderr!.on('data', (chunk: Buffer) => {
      seen += chunk.toString()
      const match = /DevTools listening on (ws:\/\/\S+)/.exec(seen)
      if (match) resolve(match[1]!)
    })
    child.once('error', reject)
    child.once('exit', (code) => reject(new Error(`the browser exited (${code}) before it listened`)))
  })
}

async function print(child: ChildProcess, url: string, timeoutMs: number): Promise<Buffer> {
  const address = devToolsAddress(child)
  // Awaited below; a start failure while the import loads must not count as unhandled.
  address.catch(() => undefined)
  // Loaded on the first export only: the service starts without it.
  const { chromium } = await import('playwright-core')
  const browser = await chromium.connectOverCDP(await address, { timeout: timeoutMs })
  try {
    const page = await browser.contexts()[0]!.newPage()
    await page.goto(url, { timeout: timeoutMs })
    await page.waitForSelector('#pdf-ready', { timeout: timeoutMs })
    return await page.pdf({ format: 'A4', printBackground: true, margin: { top: '10mm', bottom: '10mm', left: '10mm', right: '10mm' } })
  } finally {
    await browser.close().catch(() => undefined)
  }
}

/** The PDF of the page at `url`; a 504 when it takes longer than the time limit, a 502 when printing fails. */
export async function renderPdf(url: string, options: PdfRenderOptions = defaultPdfRenderOptions): Promise<Buffer> {
  const profile = await mkdtemp(join(tmpdir(), 'larkwheel-pdf-'))
  const child = spawn(options.browserPath, [...BROWSER_FLAGS, `--user-data-dir=${profile}`, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] })
  child.on('error', () => undefined)
  let timer: NodeJS.Timeout | undefined
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new HttpError(504, 'PDF rendering timed out')), options.timeoutMs)
  })
  try {
    return await Promise.race([print(child, url, options.timeoutMs), deadline])
  } catch (err) {
    if (err instanceof HttpError) throw err
    throw new HttpError(502, `PDF rendering failed: ${err instanceof Error ? err.message.split('\n')[0] : String(err)}`)
  } finally {
    clearTimeout(timer)
    if (child.pid !== undefined && child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve))
      child.kill('SIGKILL')
      await exited
    }
    // The browser's helper processes may still be writing as they go: retry, and never fail the export on it.
    await rm(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }).catch(() => undefined)
  }
}

// Starts the real shell (test build) under the current X display with remote debugging on
// loopback, and drives its pages with puppeteer-core. Each shell gets its own HOME and XDG dirs.
import './own-display.ts'
import { spawn, type ChildProcess } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import puppeteer, { type Browser, type Page } from 'puppeteer-core'

export const repoRoot = resolve(import.meta.dirname, '../..')
export const shellBinary = process.env.LARKWHEEL_SHELL ?? join(repoRoot, 'build/test/larkwheel')

export function freePort(): Promise<number> {
  return new Promise((ok, fail) => {
    const server = createServer()
    server.once('error', fail)
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number }
      server.close(() => ok(port))
    })
  })
}

/**
 * How long a wait for something a shell or a service will do may last before it counts as never: long,
 * since shell test files run side by side and a busy machine is slow to start a shell and to answer.
 * A wait that is the behaviour under test ("at once", "within the shell's own wait") gives its own.
 */
export const patienceMs = 60_000

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined | null | false>, timeoutMs = patienceMs): Promise<T> {
  // The monotonic clock: a wall clock set forward on a busy machine must not cut the wait short.
  const deadline = performance.now() + timeoutMs
  let lastError: unknown
  while (performance.now() < deadline) {
    try {
      const value = await probe()
      if (value) return value
    } catch (error) {
      lastError = error
    }
    await new Promise((r) => setTimeout(r, 50))
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${String(lastError)}` : ''}`)
}

/** A private home: data dir, web storage, secrets and the single-instance socket live in it. */
export function makeHome(): { dir: string; env: NodeJS.ProcessEnv; remove(): void } {
  const dir = mkdtempSync(join(tmpdir(), 'larkwheel-home-'))
  const env = {
    HOME: dir,
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_RUNTIME_DIR: dir,
    // No session bus: the shell keeps secrets in memory instead of waiting on a keyring prompt
    // that nobody under Xvfb can answer.
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dir, 'no-session-bus')}`,
  }
  return { dir, env, remove: () => rmSync(dir, { recursive: true, force: true }) }
}

export interface ShellProcess {
  child: ChildProcess
  /** Where the shell's pages can be driven; a restarted shell opens the same port. */
  debugPort: number
  output: () => string
  exited: Promise<number | null>
  browser?: Browser
  page(label: 'main' | 'widget'): Promise<Page>
  /** Quits the shell as the end of a desktop session does (SIGTERM); answers its exit code, null if it had to be killed. */
  stop(): Promise<number | null>
}

export async function launchShell(options: { env?: NodeJS.ProcessEnv; debug?: boolean; binary?: string } = {}): Promise<ShellProcess> {
  const debugPort = await freePort()
  const child = spawn(options.binary ?? shellBinary, [], {
    env: {
      ...process.env,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${debugPort}`,
      // Less motion: a running timer's endless animations would keep each shell's software renderer busy.
      QTWEBENGINE_CHROMIUM_FLAGS: '--force-prefers-reduced-motion',
      ...options.env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  })
  let output = ''
  child.stdout!.on('data', (d) => (output += d))
  child.stderr!.on('data', (d) => (output += d))
  const exited = new Promise<number | null>((ok) => child.on('exit', (code) => ok(code)))

  const shell: ShellProcess = {
    child,
    output: () => output,
    exited,
    debugPort,
    async page(label) {
      // A shell that ended before its pages could be driven fails at once, with what it said.
      const ended = exited.then((code) => {
        throw new Error(`the shell exited (${code ?? child.signalCode}) before its ${label} page could be driven:\n${output}`)
      })
      ended.catch(() => {})
      const browser = await Promise.race([
        ended,
        waitFor('the remote debugging endpoint', async () => {
          shell.browser ??= await puppeteer.connect({ browserURL: `http://127.0.0.1:${debugPort}`, defaultViewport: null })
          return shell.browser
        }),
      ])
      return Promise.race([ended, windowPage(browser, label)])
    },
    async stop() {
      await shell.browser?.disconnect().catch(() => {})
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM')
        // Killed only when it never ends: a quit cut short on a busy machine loses what the quit writes.
        const timer = setTimeout(() => child.kill('SIGKILL'), patienceMs)
        await exited
        clearTimeout(timer)
      }
      return child.exitCode
    },
  }
  return shell
}

/** The page of the window `label`, once it has loaded. */
export async function windowPage(browser: Browser, label: 'main' | 'widget'): Promise<Page> {
  // Pages move (the guard sends a signed-out user to "/login"): find them by their window label.
  const page = await waitFor(`the ${label} page`, async () => {
    for (const target of browser.targets()) {
      if (target.type() !== 'page' || !target.url().startsWith('larkwheel:')) continue
      const candidate = await target.page()
      const found = await candidate?.evaluate(() => window.__LARKWHEEL__?.label).catch(() => undefined)
      if (found === label) return candidate!
    }
    return undefined
  })
  await page.waitForFunction(() => document.readyState === 'complete', { timeout: patienceMs })
  return page
}

/** Runs the shell to its end and answers its exit code and output. */
export async function runShellToExit(env: NodeJS.ProcessEnv, timeoutMs = patienceMs): Promise<{ code: number | null; output: string }> {
  const shell = await launchShell({ env })
  const timer = setTimeout(() => shell.child.kill('SIGKILL'), timeoutMs)
  const code = await shell.exited
  clearTimeout(timer)
  return { code, output: shell.output() }
}

export interface KeyringSession {
  /** The environment that points a shell at this session's Secret Service. */
  env: NodeJS.ProcessEnv
  stop(): Promise<void>
}

/** A D-Bus session with an unlocked gnome-keyring of its own, so that secrets outlive a restart. */
export async function startKeyring(home: string): Promise<KeyringSession> {
  // The keyring's control socket goes into XDG_RUNTIME_DIR: this home's, never the session's of whoever runs the tests.
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_RUNTIME_DIR: home }
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { env, stdio: ['ignore', 'pipe', 'inherit'] })
  const address = await new Promise<string>((ok, fail) => {
    bus.stdout!.once('data', (chunk: Buffer) => ok(chunk.toString().trim()))
    bus.once('exit', (code) => fail(new Error(`dbus-daemon exited with ${code}`)))
  })
  const keyring = spawn('gnome-keyring-daemon', ['--unlock', '--components=secrets', '--foreground'], {
    env: { ...env, DBUS_SESSION_BUS_ADDRESS: address },
    stdio: ['pipe', 'ignore', 'ignore'],
  })
  keyring.stdin!.end('test-password')
  const registered = () =>
    new Promise<boolean>((ok) => {
      const probe = spawn('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.secrets'], { env: { ...env, DBUS_SESSION_BUS_ADDRESS: address } })
      let out = ''
      probe.stdout.on('data', (d) => (out += d))
      probe.on('exit', () => ok(out.includes('boolean true')))
    })
  await waitFor('the Secret Service', registered)
  const stop = async (child: ChildProcess) => {
    if (child.exitCode !== null) return
    const exited = new Promise((ok) => child.once('exit', ok))
    child.kill('SIGTERM')
    await exited
  }
  return {
    env: { DBUS_SESSION_BUS_ADDRESS: address },
    async stop() {
      await stop(keyring)
      await stop(bus)
    },
  }
}

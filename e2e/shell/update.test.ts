// Self-update in the real shell against a feed on loopback over https: a certificate authority
// made for this run is trusted by the shell for this run only, the packages are signed with a key
// the service made for this run, and the shell runs from an application folder of its own.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { createHash } from 'node:crypto'
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, statSync, writeFileSync } from 'node:fs'
import { request as httpRequest, type IncomingMessage, type ServerResponse } from 'node:http'
import { createServer, type Server } from 'node:https'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import puppeteer, { type Page } from 'puppeteer-core'
import { makeSigningKey } from '../../dev-service/src/updateSigning.ts'
import { launchShell, makeHome, shellBinary, waitFor, windowPage, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'

const email = `shell-update-${process.pid}@example.test`
const password = 'password-123'
const builtVersion = '0.2.7'
const newerVersion = '9.9.9'
const olderRelease = '9.9.8'
const platform = `linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`

/** A certificate authority and a server certificate for 127.0.0.1 signed by it. */
function makeCertificates(dir: string): { ca: string; key: Buffer; cert: Buffer } {
  const run = (...args: string[]) => execFileSync('openssl', args, { cwd: dir, stdio: 'ignore' })
  run('req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=Larkwheel test CA', '-keyout', 'ca.key', '-out', 'ca.pem')
  run('req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-keyout', 'server.key', '-out', 'server.csr')
  writeFileSync(join(dir, 'ext.cnf'), 'subjectAltName=IP:127.0.0.1\n')
  run('x509', '-req', '-in', 'server.csr', '-CA', 'ca.pem', '-CAkey', 'ca.key', '-CAcreateserial', '-days', '1', '-extfile', 'ext.cnf', '-out', 'server.pem')
  return { ca: join(dir, 'ca.pem'), key: readFileSync(join(dir, 'server.key')), cert: readFileSync(join(dir, 'server.pem')) }
}

/** Answers a request in the front's place; false leaves it to the service. */
type Intercept = (req: IncomingMessage, res: ServerResponse) => boolean

/** An https front that hands every request to the service, Host header and all, unless `intercept` answers it. */
function tlsFront(origin: string, key: Buffer, cert: Buffer, intercept: Intercept): Promise<{ server: Server; origin: string }> {
  const target = new URL(origin)
  const server = createServer({ key, cert }, (req, res) => {
    if (intercept(req, res)) return
    const forward = httpRequest({ host: target.hostname, port: target.port, method: req.method, path: req.url, headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode ?? 502, answer.headers)
      answer.pipe(res)
    })
    req.pipe(forward)
  })
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({ server, origin: `https://127.0.0.1:${(server.address() as { port: number }).port}` })))
}

/** An application folder as `cmake --install` lays it out, its shell reporting `version`. */
function applicationFolder(folder: string, version: string): string {
  mkdirSync(join(folder, 'bin'), { recursive: true })
  writeFileSync(join(folder, 'larkwheel-install'), `${version}\n`)
  // The build's version string, swapped for another of the same length: a second build in all but name.
  const shell = readFileSync(shellBinary)
  const at = shell.indexOf(Buffer.from(`\0${builtVersion}\0`))
  assert.ok(at >= 0 && version.length === builtVersion.length, 'the version string is in the shell binary')
  shell.write(version, at + 1, 'latin1')
  writeFileSync(join(folder, 'bin/larkwheel'), shell)
  chmodSync(join(folder, 'bin/larkwheel'), 0o755)
  execFileSync('strip', ['--strip-debug', join(folder, 'bin/larkwheel')]) // keeps the package small enough to hand over
  return folder
}

/** A gzipped application folder whose shell reports `version`. */
function packageOf(dir: string, version: string): Buffer {
  const folder = applicationFolder(join(dir, `package-${version}`), version)
  return execFileSync('tar', ['-czf', '-', '-C', folder, '.'], { maxBuffer: 1 << 30 })
}

/** Ends every process whose program lies in `dir`: the shell a restart started is nobody's child here. */
function endProcessesRunning(dir: string): void {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`).startsWith(dir)) process.kill(Number(pid), 'SIGKILL')
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
}

/** The resident memory of process `pid` in bytes. */
function residentBytes(pid: number): number {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB$/m)
  return Number(line?.[1] ?? 0) * 1024
}

/** A package body that never ends, poured as fast as it is taken until the peer closes; calls `each` between pieces. */
function pourEndless(res: ServerResponse, each: () => void): void {
  const piece = Buffer.alloc(1 << 20, 0x70)
  res.writeHead(200, { 'content-type': 'application/gzip' })
  const more = () => {
    each()
    while (!res.destroyed && res.write(piece)) each()
  }
  res.on('drain', more)
  more()
}

/** Every file of a folder with a hash of its content, as one text. */
function folderState(dir: string): string {
  const files = readdirSync(dir, { recursive: true }).map(String).filter((name) => statSync(join(dir, name)).isFile()).sort()
  return JSON.stringify(files.map((name) => [name, createHash('sha256').update(readFileSync(join(dir, name))).digest('hex')]))
}

describe('self-update in the shell', () => {
  const home = makeHome()
  const work = mkdtempSync(join(tmpdir(), 'larkwheel-update-'))
  const installDir = join(work, 'installed')
  let service: RunningService
  let front: Server
  let shell: ShellProcess
  let main: Page
  let endless: ((res: ServerResponse) => void) | null = null

  const invoke = (command: string, args?: Record<string, unknown>) =>
    main.evaluate((c, a) => window.__LARKWHEEL__!.invoke(c, a).catch((e: unknown) => ({ refused: String(e) })), command, args)
  const release = (body: { version: string; packageBase64: string; signature?: string }) => service.control('update-release', { platform, ...body })

  before(async () => {
    const certificates = makeCertificates(work)
    applicationFolder(installDir, builtVersion)
    service = await startService()
    await service.control('seed', { users: [{ email, password, name: 'Update User' }], workspaces: [{ name: 'Updates', owner: email }] })
    const tls = await tlsFront(service.origin, certificates.key, certificates.cert, (req, res) => {
      if (!endless || !req.url?.endsWith('.tar.gz')) return false
      endless(res)
      return true
    })
    front = tls.server
    const { publicKey } = await service.control<{ publicKey: string }>('update-key')
    // On the feed before the shell starts: the check at launch finds it.
    await release({ version: newerVersion, packageBase64: packageOf(work, newerVersion).toString('base64') })
    shell = await launchShell({
      env: {
        ...home.env,
        LARKWHEEL_API_BASE: service.origin,
        LARKWHEEL_TEST_UPDATE_FEED: `${tls.origin}/api/updates/latest.json`,
        LARKWHEEL_TEST_UPDATE_CA: certificates.ca,
        LARKWHEEL_TEST_UPDATE_PUBKEY: publicKey,
      },
      binary: join(installDir, 'bin/larkwheel'),
    })
    main = await shell.page('main')
  })
  after(async () => {
    await shell?.stop()
    endProcessesRunning(installDir)
    front?.close()
    await service?.stop()
    home.remove()
    rmSync(work, { recursive: true, force: true })
  })

  it('announces the update the feed offers at launch', async () => {
    await waitFor('the update announcement', () => main.evaluate((v) => document.body.innerText.includes(`Update available: v${v}`), newerVersion))
  })

  it('shows the shell version on the About tab', async () => {
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login'))
    await main.type('input[type=email]', email)
    await main.type('input[autocomplete=current-password]', password)
    await main.click('button[type=submit]')
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/'))
    const running = await invoke('plugin:app|version')
    await main.evaluate(() => window.history.pushState({}, '', '/settings/about'))
    await main.evaluate(() => window.dispatchEvent(new PopStateEvent('popstate')))
    const shown = await waitFor('the version', () => main.evaluate(() => document.querySelector('[data-testid=app-version]')?.textContent?.trim()))
    assert.equal(shown, `v${running}`)
  })

  it('offers no update for the running version', async () => {
    const running = (await invoke('plugin:app|version')) as string
    await release({ version: running, packageBase64: packageOf(work, running).toString('base64') })
    assert.equal(await invoke('plugin:updater|check'), null)
  })

  it('refuses a changed package, one signed with another key and a signed older release, leaving the folder as it was', async () => {
    const before = folderState(installDir)
    const good = packageOf(work, newerVersion)
    const older = packageOf(work, olderRelease)
    const { sign } = makeSigningKey()
    const tampered = Buffer.from(good)
    tampered[tampered.length - 5]! ^= 1
    const cases = [
      { name: 'one byte changed', bytes: tampered, signature: await signatureFor(good, newerVersion), error: /signature does not match/ },
      { name: 'another key', bytes: good, signature: sign(good, { file: `larkwheel-${newerVersion}.tar.gz`, version: newerVersion }), error: /signed with another key/ },
      // Validly signed, but as the older release it is.
      { name: 'an older release', bytes: older, signature: await signatureFor(older, olderRelease), error: /signature is for version 9\.9\.8, not 9\.9\.9/ },
    ]
    for (const { name, bytes, signature, error } of cases) {
      await release({ version: newerVersion, packageBase64: bytes.toString('base64'), signature })
      assert.equal(((await invoke('plugin:updater|check')) as { version: string }).version, newerVersion, name)
      const answer = (await invoke('plugin:updater|download_and_install', { version: newerVersion })) as { refused?: string }
      assert.match(answer.refused ?? '', error, name)
      assert.equal(folderState(installDir), before, name)
    }
  })

  it('refuses a package that never ends at the size cap, with the memory of the shell flat', async () => {
    const before = folderState(installDir)
    await release({ version: newerVersion, packageBase64: packageOf(work, newerVersion).toString('base64') })
    assert.equal(((await invoke('plugin:updater|check')) as { version: string }).version, newerVersion)
    const pid = shell.child.pid!
    const start = residentBytes(pid)
    let peak = start
    endless = (res) => pourEndless(res, () => (peak = Math.max(peak, residentBytes(pid))))
    try {
      const answer = (await invoke('plugin:updater|download_and_install', { version: newerVersion })) as { refused?: string }
      assert.match(answer.refused ?? '', /more than an update can hold/)
    } finally {
      endless = null
    }
    // What was downloaded went into a file beside the application, gone with the refusal.
    assert.ok(peak - start < 100 * 2 ** 20, `the shell grew by ${Math.round((peak - start) / 2 ** 20)} MiB`)
    assert.deepEqual(readdirSync(work).filter((name) => name.includes('.download-')), [])
    assert.equal(folderState(installDir), before)
  })

  it('offers a newer version over https, installs its signed package and restarts into it', async () => {
    await release({ version: newerVersion, packageBase64: packageOf(work, newerVersion).toString('base64') })
    await clickButton(main, 'Check for updates')
    // The launch's announcement is still on screen: the offer to take is the one this check answers.
    await waitFor('the check to answer', () =>
      main.evaluate(() => [...document.querySelectorAll('button')].some((b) => b.textContent?.trim() === 'Check for updates' && !b.hasAttribute('aria-busy'))),
    )
    await waitFor('the update offer', () => main.evaluate((v) => document.body.innerText.includes(`Update available: v${v}`), newerVersion))
    await clickButton(main, 'Update now')
    // Bounded: an install that never starts fails here instead of holding the suite.
    let code: number | null | undefined
    void shell.exited.then((exit) => (code = exit))
    await waitFor('the shell to end for its restart', async () => code !== undefined, 120_000)
    assert.equal(code, 0)
    assert.equal(folderState(installDir), folderState(join(work, `package-${newerVersion}`)))

    const browser = await waitFor('the restarted shell', () =>
      puppeteer.connect({ browserURL: `http://127.0.0.1:${shell.debugPort}`, defaultViewport: null }),
    )
    try {
      const restarted = await windowPage(browser, 'main')
      assert.equal(await restarted.evaluate(() => window.__LARKWHEEL__!.invoke('plugin:app|version')), newerVersion)
    } finally {
      await browser.disconnect()
    }
  })

  /** Clicks the button whose text is `text`, once there is one. */
  async function clickButton(page: Page, text: string): Promise<void> {
    await waitFor(`the "${text}" button`, () =>
      page.evaluate((t) => {
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === t)
        button?.click()
        return button !== undefined
      }, text),
    )
  }

  /** The signature the service itself gives a package as release `version`. */
  async function signatureFor(bytes: Buffer, version: string): Promise<string> {
    await release({ version, packageBase64: bytes.toString('base64') })
    const feed = (await (await fetch(`${service.origin}/api/updates/latest.json`)).json()) as { platforms: Record<string, { signature: string }> }
    return feed.platforms[platform]!.signature
  }
})

// Self-update in the real shell against a feed on loopback over https: a certificate authority
// made for this run is trusted by the shell for this run only, and the packages are signed with
// a key the service made for this run.
import assert from 'node:assert/strict'
import { execFileSync } from 'node:child_process'
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs'
import { request as httpRequest } from 'node:http'
import { createServer, type Server } from 'node:https'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { makeSigningKey } from '../../dev-service/src/updateSigning.ts'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { startService, type RunningService } from '../support/service.ts'

const email = `shell-update-${process.pid}@example.test`
const password = 'password-123'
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

/** An https front that hands every request to the service, Host header and all. */
function tlsFront(origin: string, key: Buffer, cert: Buffer): Promise<{ server: Server; origin: string }> {
  const target = new URL(origin)
  const server = createServer({ key, cert }, (req, res) => {
    const forward = httpRequest({ host: target.hostname, port: target.port, method: req.method, path: req.url, headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode ?? 502, answer.headers)
      answer.pipe(res)
    })
    req.pipe(forward)
  })
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({ server, origin: `https://127.0.0.1:${(server.address() as { port: number }).port}` })))
}

/** A gzipped application folder whose VERSION file names `version`. */
function packageOf(dir: string, version: string): Buffer {
  const folder = join(dir, `package-${version}`)
  mkdirSync(folder, { recursive: true })
  writeFileSync(join(folder, 'larkwheel-install'), '')
  writeFileSync(join(folder, 'VERSION'), version)
  return execFileSync('tar', ['-czf', '-', '-C', folder, '.'])
}

/** Every file of a folder with its content, as one text. */
function folderState(dir: string): string {
  return JSON.stringify(readdirSync(dir, { recursive: true }).map(String).sort().map((name) => [name, readFileSync(join(dir, name), 'utf8')]))
}

describe('self-update in the shell', () => {
  const home = makeHome()
  const work = mkdtempSync(join(tmpdir(), 'larkwheel-update-'))
  const installDir = join(work, 'installed')
  let service: RunningService
  let front: Server
  let shell: ShellProcess
  let main: Page

  const invoke = (command: string) => main.evaluate((c) => window.__LARKWHEEL__!.invoke(c).catch((e: unknown) => ({ refused: String(e) })), command)
  const release = (body: { version: string; packageBase64: string; signature?: string }) => service.control('update-release', { platform, ...body })

  before(async () => {
    const certificates = makeCertificates(work)
    mkdirSync(installDir)
    writeFileSync(join(installDir, 'larkwheel-install'), '')
    writeFileSync(join(installDir, 'VERSION'), 'installed')
    service = await startService()
    await service.control('seed', { users: [{ email, password, name: 'Update User' }], workspaces: [{ name: 'Updates', owner: email }] })
    const tls = await tlsFront(service.origin, certificates.key, certificates.cert)
    front = tls.server
    const { publicKey } = await service.control<{ publicKey: string }>('update-key')
    shell = await launchShell({
      env: {
        ...home.env,
        LARKWHEEL_API_BASE: service.origin,
        LARKWHEEL_TEST_UPDATE_FEED: `${tls.origin}/api/updates/latest.json`,
        LARKWHEEL_TEST_UPDATE_CA: certificates.ca,
        LARKWHEEL_TEST_UPDATE_PUBKEY: publicKey,
        LARKWHEEL_TEST_INSTALL_DIR: installDir,
      },
    })
    main = await shell.page('main')
  })
  after(async () => {
    await shell?.stop()
    front?.close()
    await service?.stop()
    home.remove()
    rmSync(work, { recursive: true, force: true })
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

  it('refuses a changed package and one signed with another key, leaving the folder as it was', async () => {
    const before = folderState(installDir)
    const good = packageOf(work, '99.0.0')
    const { sign } = makeSigningKey()
    const tampered = Buffer.from(good)
    tampered[tampered.length - 5]! ^= 1
    const cases = [
      { name: 'one byte changed', bytes: tampered, signature: (await signatureFor(good)), error: /signature does not match/ },
      { name: 'another key', bytes: good, signature: sign(good), error: /signed with another key/ },
    ]
    for (const { name, bytes, signature, error } of cases) {
      await release({ version: '99.0.0', packageBase64: bytes.toString('base64'), signature })
      assert.equal(((await invoke('plugin:updater|check')) as { version: string }).version, '99.0.0', name)
      const answer = (await invoke('plugin:updater|download_and_install')) as { refused?: string }
      assert.match(answer.refused ?? '', error, name)
      assert.equal(folderState(installDir), before, name)
    }
  })

  it('offers a newer version over https and installs its signed package', async () => {
    await release({ version: '99.0.1', packageBase64: packageOf(work, '99.0.1').toString('base64') })
    assert.equal(((await invoke('plugin:updater|check')) as { version: string }).version, '99.0.1')
    assert.equal(await invoke('plugin:updater|download_and_install'), null)
    assert.equal(readFileSync(join(installDir, 'VERSION'), 'utf8'), '99.0.1')
  })

  /** The signature the service itself gives a package. */
  async function signatureFor(bytes: Buffer): Promise<string> {
    await release({ version: '99.0.0', packageBase64: bytes.toString('base64') })
    const feed = (await (await fetch(`${service.origin}/api/updates/latest.json`)).json()) as { platforms: Record<string, { signature: string }> }
    return feed.platforms[platform]!.signature
  }
})

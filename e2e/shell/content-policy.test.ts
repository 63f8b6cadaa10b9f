// The content policy of the shell's pages: a page script reaches no other origin by any of the ways a page
// sends data, while the app itself loads, runs its hashed inline code and talks to its service.
import assert from 'node:assert/strict'
import { createServer, type AddressInfo, type Socket } from 'node:net'
import { after, before, describe, it } from 'node:test'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { api, register } from './service-account.ts'
import { startService, type RunningService } from '../support/service.ts'

/** A loopback port that counts every connection made to it, whatever is sent on it. */
async function startListener(): Promise<{ port: number; connections: () => number; close(): Promise<void> }> {
  const sockets: Socket[] = []
  const server = createServer((socket) => sockets.push(socket.on('error', () => {})))
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok))
  return {
    port: (server.address() as AddressInfo).port,
    connections: () => sockets.length,
    close: () => {
      sockets.forEach((socket) => socket.destroy())
      return new Promise((ok) => server.close(() => ok()))
    },
  }
}

describe('the content policy of the shell’s pages', () => {
  const home = makeHome()
  let service: RunningService
  let listener: Awaited<ReturnType<typeof startListener>>
  let shell: ShellProcess

  before(async () => {
    service = await startService()
    listener = await startListener()
    shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: service.origin } })
  })
  after(async () => {
    await shell?.stop()
    await listener?.close()
    await service?.stop()
    home.remove()
  })

  it('lets a page script reach no other origin: fetch, no-cors fetch, image, form, WebSocket, beacon', async () => {
    const main = await shell.page('main')
    const other = `127.0.0.1:${listener.port}`
    // What the page reports of each attempt: the directive that refused it, and its address.
    const refusals = [
      `connect-src http://${other}/fetch`,
      `connect-src http://${other}/no-cors`,
      `img-src http://${other}/image`,
      `form-action http://${other}/form`,
      `connect-src ws://${other}/socket`,
      `connect-src http://${other}/beacon`,
    ]
    await main.evaluate((other: string) => {
      const blocked: string[] = []
      ;(window as unknown as { blocked: string[] }).blocked = blocked
      document.addEventListener('securitypolicyviolation', (event) => blocked.push(`${event.effectiveDirective} ${event.blockedURI}`))
      // No named functions in here: the test's compiler would wrap them in a helper the page lacks.
      const sends: Array<() => unknown> = [
        () => fetch(`${other}/fetch`, { method: 'POST', body: 'token' }),
        () => fetch(`${other}/no-cors`, { mode: 'no-cors' }),
        () => (new Image().src = `${other}/image`),
        () => {
          // Posted into a frame of the page's own, so that the page stays.
          const frame = Object.assign(document.createElement('iframe'), { name: 'policy-test-frame', hidden: true })
          const form = Object.assign(document.createElement('form'), { method: 'post', action: `${other}/form`, target: frame.name })
          form.append(Object.assign(document.createElement('input'), { name: 'token', value: 'secret' }))
          document.body.append(frame, form)
          form.submit()
        },
        () => new WebSocket(`${other.replace('http:', 'ws:')}/socket`),
        () => navigator.sendBeacon(`${other}/beacon`, 'token'),
      ]
      for (const send of sends) {
        try {
          Promise.resolve(send()).catch(() => {})
        } catch {
          // refused at once: what the listener sees is what counts
        }
      }
    }, `http://${other}`)

    // Each refusal is reported on the page; a request the policy let through would reach the listener.
    const blocked = () => main.evaluate(() => (window as unknown as { blocked: string[] }).blocked)
    const allRefused = async () => {
      const reported = await blocked()
      return refusals.every((refusal) => reported.includes(refusal))
    }
    await waitFor('every attempt refused, or one that arrived', async () => listener.connections() > 0 || (await allRefused()))
    assert.equal(listener.connections(), 0, `the other origin was reached; the page reported ${JSON.stringify(await blocked())}`)
    assert.ok(await allRefused(), JSON.stringify(await blocked()))
  })

  it('runs the app with nothing of its own refused: its inline colour-mode script, the shell’s global, its requests to its service', async () => {
    const main = await shell.page('main')
    // From the start of every document on: what the policy refuses while the app loads, signs in and shows its home.
    await main.evaluateOnNewDocument(() => {
      const refused: string[] = []
      ;(window as unknown as { refused: string[] }).refused = refused
      document.addEventListener('securitypolicyviolation', (event) => refused.push(`${event.effectiveDirective} ${event.blockedURI}`))
    })
    const account = await register(service, 'Policy')
    await main.evaluate((token) => window.__LARKWHEEL__!.invoke('set_auth_token', { token }), account.token)
    await main.reload()
    await waitFor('the home page, with what the service answered', () =>
      main.evaluate(() => location.pathname === '/' && !!document.querySelector('[data-testid=timer-bar]')),
    )
    const policy = await main.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content'))
    assert.match(policy ?? '', new RegExp(`connect-src 'self' ${service.origin};`))
    assert.deepEqual(await main.evaluate(() => (window as unknown as { refused: string[] }).refused), [])
  })

  it('reads and counts the reports in their worker: the page itself never asks for the report', async () => {
    const main = await shell.page('main')
    const account = await register(service, 'Reports')
    const start = new Date(Date.now() - 3600_000)
    await api(service, account, '/api/time-entries', { description: 'Read by the worker', startTime: start.toISOString(), endTime: new Date(start.getTime() + 1800_000).toISOString() })
    await main.evaluate((token) => window.__LARKWHEEL__!.invoke('set_auth_token', { token }), account.token)
    await main.reload()
    await waitFor('the home page', () => main.evaluate(() => location.pathname === '/' && !!document.querySelector('[data-testid=timer-bar]')))
    await main.evaluate(() => {
      history.pushState({}, '', '/reports')
      window.dispatchEvent(new PopStateEvent('popstate'))
    })
    await waitFor('the report’s entry and figures', () =>
      main.evaluate(() => document.querySelector('[data-testid=entry-table-row]')?.textContent?.includes('Read by the worker') && document.querySelector('[data-testid=summary-cards]')?.textContent?.includes('30m')),
    )
    assert.ok(main.workers().some((worker) => worker.url().includes('/_app/report.worker')), main.workers().map((worker) => worker.url()).join(', '))
    const readByPage = await main.evaluate(() => performance.getEntriesByType('resource').filter((entry) => entry.name.includes('/api/reports/detailed')).length)
    assert.equal(readByPage, 0)
  })
})

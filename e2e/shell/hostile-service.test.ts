// The real shell against a service that misbehaves: one that redirects requests elsewhere, one that
// takes connections and does not answer.
import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { register, type Account } from './service-account.ts'
import { startRelay, startStranger, type Relay } from './service-relay.ts'
import type { IncomingMessage, ServerResponse } from 'node:http'
import { startService, type RunningService } from '../support/service.ts'

/** Signed in as the page itself would be: the token through the shell's command, then a fresh load. */
async function signIn(main: Page, account: Account): Promise<void> {
  await main.evaluate((token) => window.__LARKWHEEL__!.invoke('set_auth_token', { token }), account.token)
  await main.reload()
}

describe('a service that redirects requests to another origin', () => {
  const home = makeHome()
  let service: RunningService
  let relay: Relay
  let stranger: Awaited<ReturnType<typeof startStranger>>
  let shell: ShellProcess

  before(async () => {
    service = await startService()
    stranger = await startStranger()
    const redirected = ['/api/goals/progress', '/api/time-entries/stream']
    relay = await startRelay(service.origin, (req, res) => {
      const path = req.url!.split('?')[0]!
      if (req.method !== 'GET' || !redirected.includes(path)) return false
      res.writeHead(307, { location: `${stranger.origin}${req.url}`, 'access-control-allow-origin': req.headers.origin ?? '*' })
      res.end()
      return true
    })
    shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: relay.origin } })
  })
  after(async () => {
    await shell?.stop()
    await relay?.close()
    await stranger?.close()
    await service?.stop()
    home.remove()
  })

  it('sends the sign-in token to no other origin, neither from a request nor from the event stream', async () => {
    const account = await register(service, 'Redirected')
    const main = await shell.page('main')
    await signIn(main, account)
    const times = (path: string) => relay.seen.filter((seen) => seen.startsWith(`GET ${path}`)).length
    // Each redirect has been dealt with once the page asked again (the request's one retry, the
    // stream's reconnect), or once the stranger heard of it.
    await waitFor(
      'both redirects dealt with',
      async () =>
        stranger.requests.some((r) => r.method === 'GET') ||
        (times('/api/goals/progress') >= 2 && times('/api/time-entries/stream') >= 2),
    )
    assert.deepEqual(
      stranger.requests.filter((r) => r.authorization?.includes(account.token)),
      [],
    )
  })
})

describe('a service that takes connections and does not answer', () => {
  const home = makeHome()
  let service: RunningService
  let relay: Relay
  let shell: ShellProcess
  const held: [IncomingMessage, ServerResponse][] = []

  before(async () => {
    service = await startService()
    relay = await startRelay(service.origin, (req, res) => {
      held.push([req, res])
      return true
    })
    shell = await launchShell({ env: { ...home.env, LARKWHEEL_API_BASE: relay.origin } })
  })
  after(async () => {
    await shell?.stop()
    await relay?.close()
    await service?.stop()
    home.remove()
  })

  const notice = (main: Page) =>
    main.evaluate(() => document.querySelector('[data-testid="service-unanswered"]')?.textContent?.trim() ?? '')

  it('draws the signed-in frame with a word that the service is not answering, and fills in once it answers', async () => {
    const account = await register(service, 'Unanswered')
    const main = await shell.page('main')
    await signIn(main, account)
    await waitFor('the frame with the notice', async () =>
      (await notice(main)) === 'The service is not answering. This window fills in once it does.' &&
      main.evaluate(() => location.pathname === '/' && !!document.querySelector('aside')),
    )
    assert.ok(held.length > 0, 'the page asked the service')

    relay.rule = () => false
    for (const [req, res] of held.splice(0)) relay.forward(req, res)
    await waitFor('the notice gone', async () => (await notice(main)) === '')
    await waitFor('the user named in the frame', () => main.evaluate(() => document.body.innerText.includes('Unanswered')))
    assert.equal(await main.evaluate(() => location.pathname), '/')
  })
})

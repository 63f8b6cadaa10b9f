// The real shell against a service that misbehaves: one that redirects requests elsewhere.
import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import type { Page } from 'puppeteer-core'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { register, type Account } from './service-account.ts'
import { startRelay, startStranger, type Relay } from './service-relay.ts'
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
      30000,
    )
    assert.deepEqual(
      stranger.requests.filter((r) => r.authorization?.includes(account.token)),
      [],
    )
  })
})

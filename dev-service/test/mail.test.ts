// The mails of a local run: invitation and password-reset links go to the log, where a newcomer finds them.
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest'
import { call, start, type Running } from './helpers.js'

let running: Running | undefined
const webApp = mkdtempSync(join(tmpdir(), 'larkwheel-web-'))
afterEach(async () => {
  vi.restoreAllMocks()
  await running?.close()
  running = undefined
})
afterAll(() => rmSync(webApp, { recursive: true, force: true }))

/** Starts a service and collects what it writes to its log. */
async function startLogged(options: Parameters<typeof start>[0]) {
  const log: string[] = []
  vi.spyOn(process.stderr, 'write').mockImplementation((chunk) => {
    log.push(String(chunk))
    return true
  })
  running = await start(options)
  return { base: running.base, log }
}

async function inviteAndForget(base: string) {
  const ada = await call(base, '/api/auth/register', { body: { email: 'ada@example.test', password: 'correct-horse', name: 'Ada' } })
  const team = await call(base, '/api/workspaces', { token: ada.body.token, body: { name: 'Team', slug: 'team' } })
  const invited = await call(base, `/api/workspaces/${team.body.id}/invitations`, { token: ada.body.token, body: { email: 'bob@example.test', role: 'member' } })
  expect(invited.status).toBe(201)
  await call(base, '/api/auth/forgot-password', { body: { email: 'ada@example.test' } })
  await call(base, '/api/auth/forgot-password', { body: { email: 'nobody@example.test' } })
}

describe('mails of a local run', () => {
  it.each([
    ['serving the web app, as links to its pages', true],
    ['without the web app, as paths', false],
  ])('logs the invitation and the reset link, %s', async (_, serving) => {
    const { base, log } = await startLogged({ testMode: false, staticDir: serving ? webApp : undefined })
    await inviteAndForget(base)
    const mails = log.filter((line) => line.startsWith('mail to '))
    const origin = serving ? base : ''
    expect(mails).toEqual([
      expect.stringMatching(new RegExp(`^mail to bob@example\\.test: Ada invited you to join Team: ${origin}/invite/[\\w-]+\\n$`)),
      expect.stringMatching(new RegExp(`^mail to ada@example\\.test: Reset your password: ${origin}/reset-password\\?token=[\\w-]+\\n$`)),
    ])

    // The links carry the live tokens.
    const invitation = /\/invite\/([\w-]+)/.exec(mails[0]!)![1]!
    expect((await call(base, `/api/invitations/${invitation}`)).body).toMatchObject({ email: 'bob@example.test', status: 'pending' })
    const reset = /token=([\w-]+)/.exec(mails[1]!)![1]!
    expect((await call(base, '/api/auth/reset-password', { body: { token: reset, password: 'battery-staple' } })).status).toBe(204)
  })

  it('writes no mail in test mode, whose controls hand the tokens to the tests', async () => {
    const { base, log } = await startLogged({ testMode: true, staticDir: webApp })
    await inviteAndForget(base)
    expect(log.filter((line) => line.includes('mail to'))).toEqual([])
    expect((await call(base, '/__test/invitation-token?email=bob@example.test')).status).toBe(200)
  })
})

// The real shell with a system keyring that is locked and whose unlock prompt nobody answers: one
// bounded wait, said in words, and a sign-in that goes on without the keyring.
import assert from 'node:assert/strict'
import { after, before, describe, it } from 'node:test'
import { launchShell, makeHome, waitFor, type ShellProcess } from './harness.ts'
import { api } from './service-account.ts'
import { startService, type RunningService } from '../support/service.ts'

describe('a locked keyring whose prompt nobody answers', () => {
  const home = makeHome()
  let service: RunningService
  let shell: ShellProcess
  const email = `locked-keyring-${process.pid}@example.test`

  before(async () => {
    service = await startService()
    await api(service, null, '/api/auth/register', { email, name: 'Locked Keyring', password: 'password-123' })
    shell = await launchShell({
      env: {
        ...home.env,
        LARKWHEEL_API_BASE: service.origin,
        // Every call of the store hangs far beyond the test; the shell waits for one long enough that a
        // machine busy with other shells still finds the page while the notice is up.
        LARKWHEEL_TEST_SECRET_STORE_DELAY_MS: '600000',
        LARKWHEEL_TEST_SECRET_STORE_WAIT_MS: '30000',
      },
    })
  })
  after(async () => {
    await shell?.stop()
    await service?.stop()
    home.remove()
  })

  it('waits for it once, saying so, then signs in at once and says the sign-in was not kept', async () => {
    const main = await shell.page('main')
    await waitFor('the keyring notice', () =>
      main.evaluate(() => {
        const notice = document.getElementById('keyring-notice')
        return !!notice && !notice.hidden && notice.textContent!.includes('Waiting for the system keyring')
      }),
    )
    await waitFor('the sign-in page', () => main.evaluate(() => location.pathname === '/login' && !!document.querySelector('input[type=email]')))

    await main.type('input[type=email]', email)
    await main.type('input[type=password]', 'password-123')
    // The word is a toast: recorded as it appears, since a busy machine's poll could come after it has gone.
    await main.evaluate(() => {
      const state = window as unknown as { notKeptSeen: boolean }
      state.notKeptSeen = false
      new MutationObserver(() => {
        if (document.body.textContent?.includes('Sign-in not saved in the system keyring')) state.notKeptSeen = true
      }).observe(document.body, { childList: true, subtree: true, characterData: true })
    })
    await main.click('button[type=submit]')
    await waitFor('the home page, signed in', () =>
      main.evaluate(() => location.pathname === '/' && document.body.innerText.includes('Locked Keyring')),
    )
    await waitFor('the word that the sign-in is not kept', () =>
      main.evaluate(() => (window as unknown as { notKeptSeen: boolean }).notKeptSeen),
    )
    assert.equal(await main.evaluate(() => location.pathname), '/')
  })
})

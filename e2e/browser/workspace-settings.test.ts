// The workspace settings' tabs across a workspace switch: invitations, members, rates and General go to the
// workspace on screen, a workspace deleted elsewhere or the personal one is left, and refusals give the reason.
import assert from 'node:assert/strict'
import { describe, it } from 'node:test'
import { signIn, uniqueEmail } from '../support/accounts'
import { holdRequests } from '../support/held-requests'
import { browserSuite } from '../support/suite'
import { waitForActiveWorkspace } from '../support/text'
import { toastsFromNow } from '../support/toasts'

const suite = browserSuite()
const password = 'password-123'

describe('workspaces', () => {
  describe('settings across a workspace switch', () => {
    async function ownerOfTwoTeams() {
      const email = uniqueEmail('two-teams')
      const memberEmail = uniqueEmail('crew-member')
      const stamp = Date.now()
      const names = { alpha: `Alpha ${stamp}`, beta: `Beta ${stamp}` }
      const seeded = await suite.seed({
        users: [{ email, password, name: 'Tess Two' }, { email: memberEmail, password, name: 'Mia Member' }],
        workspaces: [
          { name: names.alpha, owner: email, members: [{ email: memberEmail, role: 'member' }] },
          { name: names.beta, owner: email, members: [{ email: memberEmail, role: 'member' }], currency: 'EUR' },
        ],
      })
      const token = (seeded.users[0] as unknown as { token: string }).token
      const api = async <T = any>(method: string, path: string, body?: unknown): Promise<T> => {
        const answer = await fetch(`${suite.service().origin}${path}`, {
          method,
          headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
          body: body === undefined ? undefined : JSON.stringify(body),
        })
        return (answer.status === 204 ? null : await answer.json()) as T
      }
      const ids = { alpha: seeded.workspaces[0].id, beta: seeded.workspaces[1].id, personal: seeded.users[0].workspaceId }
      const personalName = (await api<Array<{ id: string; name: string }>>('GET', '/api/workspaces')).find((w) => w.id === ids.personal)!.name
      const { context, page } = await suite.open()
      await context.addCookies([{ name: 'active-workspace-id', value: ids.alpha, url: suite.service().origin }])
      await signIn(page, email, password)
      await page.waitForURL((url) => url.pathname === '/')
      const switchTo = async (name: string) => {
        await page.getByTestId('workspace-switcher').click()
        await page.getByRole('menuitem', { name }).click()
        await waitForActiveWorkspace(page, name)
      }
      /** The answer to the first load of a list of `workspaceId` from now on: what shows after it is that workspace's. */
      const listLoaded = (workspaceId: string, list: string) =>
        page.waitForResponse((answer) => answer.request().method() === 'GET' && new URL(answer.url()).pathname === `/api/workspaces/${workspaceId}/${list}`)
      return { page, listLoaded, api, ids, names, personalName, memberId: seeded.users[1].id, switchTo }
    }

    it('an invitation goes to the workspace on screen: one sent before a switch to the old one, one after it to the new one', async () => {
      const { page, api, ids, names, switchTo, listLoaded } = await ownerOfTwoTeams()
      await page.goto('/workspace/settings/invitations')
      await page.getByText('No pending invitations').waitFor()
      const toasts = await toastsFromNow(page)
      await suite.service().control('delay', { ms: 1500, path: `/api/workspaces/${ids.alpha}/invitations`, method: 'POST' })
      await page.getByRole('button', { name: 'Invite' }).click()
      await page.getByLabel('Email').fill('slow@example.test')
      await page.getByRole('button', { name: 'Send invitation' }).click()
      // The old workspace's list says the same: the new one's answer first.
      const betaLoaded = listLoaded(ids.beta, 'invitations')
      await switchTo(names.beta)
      await toasts.shown('Invitation sent')
      await betaLoaded
      await page.getByText('No pending invitations').waitFor()

      await page.getByRole('button', { name: 'Invite' }).click()
      assert.equal(await page.getByLabel('Email').inputValue(), '')
      await page.getByLabel('Email').fill('after@example.test')
      await page.keyboard.press('Enter')
      await page.keyboard.press('Enter')
      await page.getByTestId('invitation-row').getByText('after@example.test').waitFor()
      const emails = async (id: string) => (await api<Array<{ email: string }>>('GET', `/api/workspaces/${id}/invitations`)).map((i) => i.email)
      assert.deepEqual(await emails(ids.alpha), ['slow@example.test'])
      assert.deepEqual(await emails(ids.beta), ['after@example.test'])
      assert.equal(await page.getByTestId('invitation-row').count(), 1)
      assert.equal((await toasts.seen()).some((toast) => toast.title === 'Failed to send invitation'), false)
    })

    it('members and rates reload for the new workspace; a role change and a rate land there; a double delete deletes once', async () => {
      const { page, api, ids, names, memberId, switchTo, listLoaded } = await ownerOfTwoTeams()
      await page.goto('/workspace/settings/members')
      await page.getByTestId('member-row').filter({ hasText: 'Mia Member' }).waitFor()
      // Mia is a member of both: the row that counts is the one of the new workspace's answer.
      const betaLoaded = listLoaded(ids.beta, 'members')
      await switchTo(names.beta)
      await betaLoaded
      await page.getByTestId('member-row').filter({ hasText: 'Mia Member' }).waitFor()
      await page.getByRole('button', { name: 'Actions for Mia Member' }).click()
      await page.getByRole('menuitem', { name: 'Make viewer' }).click()
      await page.getByTestId('member-row').filter({ hasText: 'Mia Member' }).getByText('viewer', { exact: true }).waitFor()
      const roleIn = async (id: string) => (await api<Array<{ userId: string; role: string }>>('GET', `/api/workspaces/${id}/members`)).find((m) => m.userId === memberId)!.role
      assert.deepEqual([await roleIn(ids.alpha), await roleIn(ids.beta)], ['member', 'viewer'])

      await page.getByRole('link', { name: 'Rates' }).last().click()
      await page.getByText('No rates configured yet.').waitFor()
      await page.getByRole('spinbutton', { name: 'Hourly rate' }).fill('90')
      const added = await toastsFromNow(page)
      await page.getByRole('button', { name: 'Add', exact: true }).click()
      await added.shown('Rate added')
      await page.getByTestId('rate-step').getByText('€90.00/hr').waitFor()
      await switchTo(names.alpha)
      await page.getByText('No rates configured yet.').waitFor()
      await switchTo(names.beta)
      await page.getByTestId('rate-step').waitFor()
      assert.equal((await api<unknown[]>('GET', `/api/workspaces/${ids.alpha}/rates`)).length, 0)

      // The first delete is held in flight until the second click has landed.
      const [rate] = await api<Array<{ id: string }>>('GET', `/api/workspaces/${ids.beta}/rates`)
      const rateDeletes = await holdRequests(page, 'DELETE', `/api/workspaces/${ids.beta}/rates/${encodeURIComponent(rate!.id)}`)
      const deleted = await toastsFromNow(page)
      await page.getByRole('button', { name: 'Delete rate' }).dblclick()
      await rateDeletes.arrived
      await rateDeletes.release()
      await deleted.shown('Rate deleted')
      await page.getByText('No rates configured yet.').waitFor()
      assert.equal((await deleted.seen()).some((toast) => toast.title === 'Failed to delete rate'), false)
    })

    it("a switch during a save of one workspace's General waits for it, and what is typed in the next stays", async () => {
      const { page, api, ids, names, switchTo } = await ownerOfTwoTeams()
      await page.goto('/workspace/settings')
      await switchTo(names.beta)
      const name = page.getByLabel('Name')
      await page.waitForFunction((expected) => (document.querySelector('input[placeholder="Workspace name"]') as HTMLInputElement | null)?.value === expected, names.beta)
      // The save is held until the switch is asked for.
      const saves = await holdRequests(page, 'PUT', `/api/workspaces/${ids.beta}`)
      await name.fill('Beta renamed')
      const toasts = await toastsFromNow(page)
      await page.getByRole('button', { name: 'Save' }).click()
      await saves.arrived
      await page.getByTestId('workspace-switcher').click()
      await page.getByRole('menuitem', { name: names.alpha }).click()
      await saves.release()
      // The save of Beta lands before Alpha is shown.
      await toasts.shown('Workspace updated')
      await waitForActiveWorkspace(page, names.alpha)
      const listed = await api<Array<{ id: string; name: string }>>('GET', '/api/workspaces')
      assert.deepEqual([ids.alpha, ids.beta].map((id) => listed.find((w) => w.id === id)?.name), [names.alpha, 'Beta renamed'])
      await page.waitForFunction((expected) => (document.querySelector('input[placeholder="Workspace name"]') as HTMLInputElement | null)?.value === expected, names.alpha)
      await name.fill('Alpha typed')
      await page.getByLabel('Description').fill('Still typing')
      await switchTo('Beta renamed')
      await switchTo(names.alpha)
      assert.equal(await name.inputValue(), 'Alpha typed')
      assert.equal(await page.getByLabel('Description').inputValue(), 'Still typing')
    })

    it('a workspace deleted elsewhere is said to be gone once, and the tab moves to the personal workspace', async () => {
      const { page, api, ids, names, personalName } = await ownerOfTwoTeams()
      await page.goto('/workspace/settings')
      await page.getByRole('link', { name: 'Members' }).last().waitFor()
      const toasts = await toastsFromNow(page)
      await api('DELETE', `/api/workspaces/${ids.alpha}`)
      await page.getByRole('link', { name: 'Members' }).last().click()
      await waitForActiveWorkspace(page, personalName)
      await page.waitForURL((url) => url.pathname === '/workspace/settings/rates')
      await page.getByText('Default hourly rate').waitFor()
      const gone = `Workspace "${names.alpha}" is no longer available`
      await toasts.shown(gone)
      assert.equal((await toasts.seen()).filter((toast) => toast.title === gone).length, 1)
      const cookie = (await page.context().cookies()).find((c) => c.name === 'active-workspace-id')
      assert.equal(cookie?.value, encodeURIComponent(ids.personal))
    })

    it('a switch to the personal workspace leaves General and Danger zone for its rates; nothing there renames or deletes it', async () => {
      const { page, api, ids, personalName, switchTo } = await ownerOfTwoTeams()
      for (const tab of ['', '/danger']) {
        await page.goto(`/workspace/settings${tab}`)
        await page.getByRole('heading', { name: 'Workspace settings' }).waitFor()
        await page.getByRole('button', { name: tab ? 'Delete' : 'Save' }).first().waitFor()
        await switchTo(personalName)
        await page.waitForURL((url) => url.pathname === '/workspace/settings/rates')
        await page.getByText('Default hourly rate').waitFor()
        assert.equal(await page.getByLabel('Name').count(), 0)
        assert.equal(await page.getByRole('link', { name: 'Danger zone' }).count(), 0)
        await page.getByTestId('workspace-switcher').click()
        await page.getByRole('menuitem', { name: /^Alpha/ }).click()
      }
      const personal = (await api<Array<{ id: string; name: string }>>('GET', '/api/workspaces')).find((w) => w.id === ids.personal)
      assert.equal(personal?.name, personalName)
    })

    it('a refused load says why and shows no list; a refused change gives the service reason', async () => {
      const { page, ids } = await ownerOfTwoTeams()
      await page.goto('/workspace/settings')
      await page.getByLabel('Name').waitFor()
      // The top bar's member filter may ask for the same list when the tab opens: both are refused.
      await suite.service().control('fail', { status: 503, message: 'Members are resting', path: `/api/workspaces/${ids.alpha}/members`, method: 'GET', count: 2 })
      await page.getByRole('link', { name: 'Members' }).last().click()
      await page.getByRole('alert').filter({ hasText: 'Members are resting' }).waitFor()
      assert.equal(await page.getByTestId('member-row').count(), 0)
      await suite.service().control('faults/clear', {})
      await page.getByRole('link', { name: 'Invitations' }).last().click()
      await page.getByRole('link', { name: 'Members' }).last().click()
      await page.getByTestId('member-row').filter({ hasText: 'Mia Member' }).waitFor()
      await suite.service().control('fail', { status: 409, message: 'Roles are frozen', path: `/api/workspaces/${ids.alpha}/members`, method: 'PUT' })
      await page.getByRole('button', { name: 'Actions for Mia Member' }).click()
      const toasts = await toastsFromNow(page)
      await page.getByRole('menuitem', { name: 'Make admin' }).click()
      await toasts.shown('Failed to update role', 'Roles are frozen')
    })
  })
})

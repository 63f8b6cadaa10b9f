// Signed-in users of the catalogue's browser tests, alone or in a team, and screenshots of the screens
// they see when CATALOGUE_SHOTS names a folder.
import type { Page } from 'playwright-core'
import { signIn, uniqueEmail } from '../support/accounts'
import type { Suite } from '../support/suite'
import { waitForActiveWorkspace } from '../support/text'

export const password = 'password-123'
const shots = process.env.CATALOGUE_SHOTS

export async function switchTo(page: Page, workspace: string): Promise<void> {
  await page.getByTestId('workspace-switcher').click()
  await page.getByRole('menuitem', { name: workspace }).click()
  await waitForActiveWorkspace(page, workspace)
}

export async function shot(page: Page, name: string): Promise<void> {
  if (shots) await page.screenshot({ path: `${shots}/${name}.png`, fullPage: true })
}

/** The steps that seed a user into the suite's service and sign them in. */
export function catalogueSteps(suite: Suite) {
  async function signedIn(): Promise<Page> {
    const email = uniqueEmail('catalogue')
    await suite.seed({ users: [{ email, password, name: 'Cat Tester' }] })
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')
    return page
  }

  /** A user with a personal workspace and a team workspace (`role` in it), signed in; the team's owner is another user. */
  async function signedInWithTeam(role: 'owner' | 'member') {
    const email = uniqueEmail('catalogue')
    const owner = uniqueEmail('team-owner')
    const team = `Team ${process.pid}-${Date.now()}`
    const seeded = await suite.seed({
      users: [{ email, password, name: 'Cat Tester' }, { email: owner, password }],
      workspaces: [{ name: team, owner: role === 'owner' ? email : owner, members: role === 'owner' ? [] : [{ email, role }] }],
    })
    const { page } = await suite.open()
    await signIn(page, email, password)
    await page.waitForURL((url) => url.pathname === '/')
    return { page, team, personalId: seeded.users[0]!.workspaceId, teamId: seeded.workspaces[0]!.id }
  }

  return { signedIn, signedInWithTeam }
}

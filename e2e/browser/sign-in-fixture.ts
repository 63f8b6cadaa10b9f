// Users to sign in with, and the path a page landed on, for the sign-in pages' browser tests.
import { uniqueEmail } from '../support/accounts'
import type { Suite } from '../support/suite'

export const password = 'password-123'

/** The steps that seed a user into the suite's service. */
export function signInSteps(suite: Suite) {
  async function seededUser(options: { isAdmin?: boolean } = {}) {
    const email = uniqueEmail()
    await suite.seed({ users: [{ email, password, name: 'Grace Hopper', ...options }] })
    return email
  }

  return { seededUser }
}

export function pathOf(url: string): string {
  const parsed = new URL(url)
  return parsed.pathname + parsed.search
}

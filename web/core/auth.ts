// The window's session: who is signed in, and the actions that change it.
import { readonly } from 'vue'
import { apiFetch, getToken, setToken, setUnauthorizedHandler } from './api'
import { readBooleanCookie, writeCookie } from './cookies'
import { navigateTo } from './navigation'
import type { Consent, LoginRequest, ProfileUpdateRequest, RegisterRequest, User } from './session-types'
import { isDesktopShell } from './shell'
import { linesSettledWithin, WRITES_BEFORE_LEAVING_MS } from './save-line'
import { useState } from './state'
import { clearUserCaches } from './user-caches'

const consentCookies = {
  given: 'larkwheel-isConsentGiven',
  analytics: 'larkwheel-analytics',
  ads: 'larkwheel-ads',
} as const

interface MeAnswer {
  user: User
  consent?: Consent | null
}

interface SignInAnswer {
  user: User
  token: string
  consent?: Consent | null
}

function storeConsent(consent: Consent): void {
  writeCookie(consentCookies.given, 'true')
  writeCookie(consentCookies.analytics, String(consent.analytics === true))
  writeCookie(consentCookies.ads, String(consent.ads === true))
}

/** Sends the choice made in this browser before signing in; the service keeps it from now on. */
async function sendLocalConsent(): Promise<void> {
  if (!readBooleanCookie(consentCookies.given)) return
  try {
    await apiFetch('/api/auth/consent', {
      method: 'PUT',
      account: true,
      body: { analytics: readBooleanCookie(consentCookies.analytics), ads: readBooleanCookie(consentCookies.ads) },
    })
  } catch {
    // The local choice still holds in this browser.
  }
}

let ending: Promise<void> | null = null

/**
 * Ends the window's session as sign-out does, without asking the service. The requests still under
 * way answer 401 too: one ending is enough, and every caller waits for it, so that a sign-out never
 * returns while the user is still there.
 */
function endSession(): Promise<void> {
  ending ??= clearSession().finally(() => (ending = null))
  return ending
}

async function clearSession(): Promise<void> {
  await setToken(null)
  useState<User | null>('auth-user', () => null).value = null
  useState('auth-unanswered', () => false).value = false
  clearUserCaches()
  await navigateTo('/login')
}

// A revoked or expired session: whichever request learns of it first ends the session here, so that no
// ghost timer keeps running in this window or in the shell's status bar.
setUnauthorizedHandler(() => {
  if (useState<User | null>('auth-user', () => null).value === null) return
  void endSession()
})

/** How long the first session check of a page load may keep the window from being drawn. */
export const sessionCheckWaitMs = 5000

const notYet = Symbol('not answered yet')

function within<T>(answer: Promise<T>, waitMs: number): Promise<T | typeof notYet> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(notYet), waitMs)
    void answer.then((value) => {
      clearTimeout(timer)
      resolve(value)
    })
  })
}

async function askForUser(): Promise<MeAnswer | null> {
  try {
    return (await apiFetch<MeAnswer>('/api/auth/me')) ?? null
  } catch {
    return null
  }
}

export function useAuth() {
  const user = useState<User | null>('auth-user', () => null)
  const loading = useState('auth-loading', () => true)
  // The session check is still out after its wait: the window is drawn with what is known meanwhile.
  const unanswered = useState('auth-unanswered', () => false)

  // In the shell the token goes to the shell before the user appears: the pages that follow send requests at
  // once, and the shell answers them with it at once. Its write to the system keyring follows on its own: a
  // locked keyring must not hold the sign-in, and a failed write only says so.
  async function signIn(answer: SignInAnswer): Promise<void> {
    if (isDesktopShell()) void setToken(answer.token)
    user.value = answer.user
    unanswered.value = false
  }

  function settle(answer: MeAnswer | null): void {
    user.value = answer?.user ?? null
    // An account that never answered the consent question is still signed in.
    if (answer?.user && answer.consent) storeConsent(answer.consent)
    loading.value = false
    unanswered.value = false
  }

  /**
   * Asks the service who is signed in. With `waitMs`, an answer that takes longer leaves `unanswered` set
   * and is taken when it comes, unless the session changed meanwhile; `onLateAnswer` then runs.
   */
  async function fetchUser(options: { waitMs?: number; onLateAnswer?: () => void } = {}): Promise<void> {
    loading.value = true
    // In the shell the token is the session: without one the answer is known without asking.
    if (isDesktopShell() && !(await getToken())) return settle(null)
    const asking = askForUser()
    const answer = options.waitMs === undefined ? await asking : await within(asking, options.waitMs)
    if (answer !== notYet) return settle(answer)
    unanswered.value = true
    void asking.then((late) => {
      if (!unanswered.value) return
      settle(late)
      options.onLateAnswer?.()
    })
  }

  async function login(email: string, password: string): Promise<void> {
    const body: LoginRequest = { email, password }
    const answer = await apiFetch<SignInAnswer>('/api/auth/login', { method: 'POST', account: true, body: { ...body } })
    await signIn(answer)
    if (answer.consent && (answer.consent.analytics || answer.consent.ads)) storeConsent(answer.consent)
    else await sendLocalConsent()
  }

  async function register(email: string, password: string, name: string): Promise<void> {
    const body: RegisterRequest = { email, password, name }
    const answer = await apiFetch<SignInAnswer>('/api/auth/register', { method: 'POST', account: true, body: { ...body } })
    await signIn(answer)
    await sendLocalConsent()
  }

  async function updateProfile(profile: ProfileUpdateRequest): Promise<void> {
    const answer = await apiFetch<{ user: User }>('/api/auth/me', { method: 'PUT', account: true, body: { ...profile } })
    user.value = answer.user
  }

  async function changePassword(currentPassword: string, newPassword: string): Promise<void> {
    const answer = await apiFetch<{ token: string }>('/api/auth/password', {
      method: 'PUT',
      account: true,
      body: { currentPassword, newPassword },
    })
    if (isDesktopShell()) await setToken(answer.token)
  }

  async function logout(): Promise<void> {
    // The user's saves under way land first, in their order, as this user.
    const writes = linesSettledWithin(WRITES_BEFORE_LEAVING_MS)
    if (writes) await writes
    try {
      await apiFetch('/api/auth/logout', { method: 'POST', account: true })
    } catch {
      // Signing out here must work even when the service is away.
    }
    await endSession()
  }

  return {
    user: readonly(user),
    loading: readonly(loading),
    unanswered: readonly(unanswered),
    fetchUser,
    login,
    register,
    updateProfile,
    changePassword,
    logout,
  }
}

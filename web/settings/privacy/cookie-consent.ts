// The user's cookie consent: three cookies, each a true/false answer, kept for a year.
import { computed, type WritableComputedRef } from 'vue'
import { readBooleanCookie, writeCookie } from '@/core/cookies'
import { useState } from '@/core/state'
import { consentTexts } from './consent-texts'

export const CONSENT_COOKIES = {
  isConsentGiven: 'larkwheel-app-isConsentGiven',
  analytics: 'larkwheel-app-analytics',
  ads: 'larkwheel-app-ads',
} as const

export interface CookieRow {
  name: string
  description: string
  value: WritableComputedRef<boolean>
}

export interface CookieGroup {
  cookieType: 'necessary' | 'optional'
  name: string
  cookies: CookieRow[]
}

// One shared value per cookie and page, read from the cookie once; every write goes to the cookie at once.
function cookieBound(stateKey: string, cookie: string): WritableComputedRef<boolean> {
  const state = useState(stateKey, () => readBooleanCookie(cookie))
  return computed({
    get: () => state.value,
    set: (value: boolean) => {
      state.value = value
      writeCookie(cookie, String(value))
    },
  })
}

export function useCookieConsent() {
  const isConsentGiven = cookieBound('consent-given', CONSENT_COOKIES.isConsentGiven)
  // The sidebar reads this key for its "Report Bug" entry.
  const acceptedAnalytics = cookieBound('analytics-consent-accepted', CONSENT_COOKIES.analytics)
  const acceptedAds = cookieBound('ads-consent-accepted', CONSENT_COOKIES.ads)
  const isModalActive = useState('consent-modal-active', () => false)

  const cookieGroups: CookieGroup[] = [
    {
      cookieType: 'necessary',
      name: consentTexts.cookieGroups.necessary,
      cookies: [{ ...consentTexts.cookies.preference, value: isConsentGiven }],
    },
    {
      cookieType: 'optional',
      name: consentTexts.cookieGroups.optional,
      cookies: [
        { ...consentTexts.cookies.analytics, value: acceptedAnalytics },
        { ...consentTexts.cookies.ads, value: acceptedAds },
      ],
    },
  ]

  function answerAll(accept: boolean) {
    isConsentGiven.value = true
    acceptedAnalytics.value = accept
    acceptedAds.value = accept
  }

  return {
    isConsentGiven,
    acceptedAnalytics,
    acceptedAds,
    isModalActive,
    cookieGroups,
    acceptAll: () => answerAll(true),
    declineAll: () => answerAll(false),
    openModal: () => (isModalActive.value = true),
    closeModal: () => (isModalActive.value = false),
  }
}

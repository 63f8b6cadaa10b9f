import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { defineComponent, nextTick } from 'vue'
import { mount } from '@vue/test-utils'
import { readCookie } from '@/core/cookies'
import { installFakeShell } from '@/core/testing/fake-shell'
import ConsentBanner from './ConsentBanner.vue'
import ConsentModal from './ConsentModal.vue'
import PrivacyPage from '../PrivacyPage.vue'
import { useAnalyticsConsent } from './analytics-consent'
import { TAG_SCRIPT_ATTRIBUTE, useClarity } from './clarity'
import { CONSENT_COOKIES, useCookieConsent } from './cookie-consent'

const tagScripts = () => document.querySelectorAll(`script[${TAG_SCRIPT_ATTRIBUTE}]`)
const queued = () => window.clarity?.q ?? []
const cookies = () => Object.values(CONSENT_COOKIES).map((name) => readCookie(name))

beforeEach(() => {
  delete window.clarity
  tagScripts().forEach((s) => s.remove())
})
afterEach(() => document.body.replaceChildren())

const withSetup = (setup: () => void) => mount(defineComponent({ setup, template: '<div />' }))

describe('consent banner and dialog', () => {
  it.each([
    ['Accept all', ['true', 'true', 'true']],
    ['Decline all', ['true', 'false', 'false']],
  ])('"%s" in the banner writes %j and the banner leaves', async (label, expected) => {
    const wrapper = mount(ConsentBanner, { attachTo: document.body })
    expect(wrapper.text()).toContain('We use cookies')
    await wrapper.findAll('button').find((b) => b.text() === label)!.trigger('click')
    expect(cookies()).toEqual(expected)
    expect(wrapper.find('section').exists()).toBe(false)
  })

  it('a switch in the dialog writes its cookie at once; closing without saving keeps the question open', async () => {
    const { openModal, isConsentGiven } = useCookieConsent()
    openModal()
    mount(ConsentModal, { attachTo: document.body })
    await nextTick()
    const switches = [...document.querySelectorAll<HTMLButtonElement>('button[role="switch"]')]
    expect(switches.map((s) => s.disabled)).toEqual([true, false, false])
    switches[1]!.click()
    await nextTick()
    expect(cookies()).toEqual([null, 'true', null])
    document.querySelector<HTMLButtonElement>('button[aria-label="Close"]')!.click()
    await nextTick()
    expect(isConsentGiven.value).toBe(false)
  })

  it('"Save preferences" answers the question and closes the dialog', async () => {
    const consent = useCookieConsent()
    consent.openModal()
    mount(ConsentModal, { attachTo: document.body })
    await nextTick()
    ;[...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === 'Save preferences')!.click()
    await nextTick()
    expect([consent.isConsentGiven.value, consent.isModalActive.value, readCookie(CONSENT_COOKIES.analytics)]).toEqual([true, false, null])
  })

  it('reads an earlier answer back from the cookies', () => {
    document.cookie = `${CONSENT_COOKIES.isConsentGiven}=true; path=/`
    document.cookie = `${CONSENT_COOKIES.analytics}=true; path=/`
    const { isConsentGiven, acceptedAnalytics, acceptedAds } = useCookieConsent()
    expect([isConsentGiven.value, acceptedAnalytics.value, acceptedAds.value]).toEqual([true, true, false])
  })
})

describe('analytics tag and consent signals', () => {
  it('loads the tag only after analytics is accepted, once, and queues calls until then', async () => {
    const consent = useCookieConsent()
    const handle = useClarity('proj1')
    handle.proxy.clarity('event', 'early')
    expect(tagScripts()).toHaveLength(0)
    consent.acceptAll()
    await nextTick()
    useClarity('proj1')
    await nextTick()
    expect([...tagScripts()].map((s) => (s as HTMLScriptElement).src)).toEqual(['https://tag.test/tag/proj1'])
    expect(queued()).toEqual([['event', 'early']])
  })

  it('inside the shell loads no tag and sends no signal, even with consent', async () => {
    installFakeShell()
    useCookieConsent().acceptAll()
    withSetup(() => {
      useAnalyticsConsent()
      useClarity().proxy.clarity('event', 'x')
    })
    await nextTick()
    expect([tagScripts().length, window.clarity]).toEqual([0, undefined])
  })

  it('signals at start, then on each change of analytics or advertising', async () => {
    const consent = useCookieConsent()
    withSetup(useAnalyticsConsent)
    const signal = (analytics: string, ads: string) => ['consentv2', { analytics_Storage: analytics, ad_Storage: ads }]
    expect(queued()).toEqual([signal('denied', 'denied')])
    consent.acceptAll()
    await nextTick()
    expect(queued().slice(1)).toEqual([signal('granted', 'granted'), signal('granted', 'granted')])
    consent.acceptedAds.value = false
    await nextTick()
    consent.declineAll()
    await nextTick()
    expect(queued().slice(3)).toEqual([signal('granted', 'denied'), signal('denied', 'denied')])
  })
})

describe('the Privacy tab', () => {
  it('in a browser, "Manage" opens the consent dialog', async () => {
    const wrapper = mount(PrivacyPage)
    await wrapper.get('button').trigger('click')
    expect(useCookieConsent().isModalActive.value).toBe(true)
  })

  it('in the shell, says there is nothing to manage and offers no button that does nothing', () => {
    const shell = installFakeShell()
    const wrapper = mount(PrivacyPage)
    shell.uninstall()
    expect(wrapper.find('button').exists()).toBe(false)
    expect(wrapper.get('[data-testid="privacy-shell-note"]').text()).toContain('nothing to manage')
  })
})

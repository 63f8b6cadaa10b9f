// Sends the user's consent answers to the analytics tag: once at start and on every change.
import { watch } from 'vue'
import { isDesktopShell } from '@/core/shell'
import { useClarity } from './clarity'
import { useCookieConsent } from './cookie-consent'

const signal = (accepted: boolean) => (accepted ? 'granted' : 'denied')

export function useAnalyticsConsent(): void {
  if (isDesktopShell()) return
  const { proxy } = useClarity()
  const { acceptedAnalytics, acceptedAds } = useCookieConsent()
  const send = () =>
    proxy.clarity('consentv2', { analytics_Storage: signal(acceptedAnalytics.value), ad_Storage: signal(acceptedAds.value) })
  send()
  watch(acceptedAnalytics, send)
  watch(acceptedAds, send)
}

// The handle on the session-recording analytics tag. Calls made before the tag has loaded wait in
// the queue of the global `clarity` function, which the loaded tag takes over. The tag itself
// loads only in a browser, only once analytics is accepted, and only when a tag host is
// configured: no third-party script ever runs inside the desktop shell.
import { watch } from 'vue'
import { runtimeConfig } from '@/core/config'
import { isDesktopShell } from '@/core/shell'
import { useCookieConsent } from './cookie-consent'

type ClarityFunction = ((...args: unknown[]) => void) & { q?: unknown[][] }

declare global {
  interface Window {
    clarity?: ClarityFunction
  }
}

export const TAG_SCRIPT_ATTRIBUTE = 'data-analytics-tag'

export interface ClarityHandle {
  proxy: { clarity: (...args: unknown[]) => void }
}

function installQueue(): void {
  if (window.clarity) return
  const queued: ClarityFunction = (...args: unknown[]) => {
    ;(queued.q ??= []).push(args)
  }
  window.clarity = queued
}

function loadTag(projectId: string): void {
  const host = runtimeConfig().clarityTagHost
  if (!host || !projectId || document.querySelector(`script[${TAG_SCRIPT_ATTRIBUTE}]`)) return
  const script = document.createElement('script')
  script.async = true
  script.src = `${host}/tag/${encodeURIComponent(projectId)}`
  script.setAttribute(TAG_SCRIPT_ATTRIBUTE, '')
  document.head.appendChild(script)
}

export function useClarity(projectId = runtimeConfig().clarityId): ClarityHandle {
  if (isDesktopShell()) return { proxy: { clarity: () => {} } }
  installQueue()
  const { acceptedAnalytics } = useCookieConsent()
  watch(acceptedAnalytics, (accepted) => accepted && loadTag(projectId), { immediate: true })
  return { proxy: { clarity: (...args: unknown[]) => window.clarity?.(...args) } }
}

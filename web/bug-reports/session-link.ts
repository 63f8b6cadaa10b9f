// The address of the user's session recording, from the analytics tag's own cookies.
import { runtimeConfig } from '@/core/config'
import { isDesktopShell } from '@/core/shell'

function cookieValue(cookieText: string, name: string): string | null {
  const match = new RegExp(`(?:^|;\\s*)${name}=([^;]*)`).exec(cookieText)
  return match ? match[1]! : null
}

/** The part of a tag cookie's value before its first "|" or "^". */
const leadingPart = (value: string) => value.split(/[|^]/)[0]!

export function sessionRecordingLink(cookieText: string, projectId: string, playerBase: string): string | null {
  if (!projectId || !playerBase) return null
  const visitor = cookieValue(cookieText, '_clck')
  const session = cookieValue(cookieText, '_clsk')
  if (visitor === null || session === null) return null
  const visitorPart = leadingPart(visitor)
  const sessionPart = leadingPart(session)
  if (!visitorPart || !sessionPart) return null
  return `${playerBase}/player/${projectId}/${visitorPart}/${sessionPart}`
}

/** The link for this page; the shell records no sessions, so there it is always none. */
export function currentSessionRecordingLink(): string | null {
  if (isDesktopShell()) return null
  try {
    const { clarityId, clarityPlayerBase } = runtimeConfig()
    return sessionRecordingLink(document.cookie, clarityId, clarityPlayerBase)
  } catch {
    return null
  }
}

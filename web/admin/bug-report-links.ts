// Links shown in the administrators' bug-report list.
/** The address as a link target when it is a web address (http or https), else null. */
export function webLink(address: string | null | undefined): string | null {
  if (!address) return null
  try {
    const url = new URL(address)
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null
  } catch {
    return null
  }
}

/**
 * The address as a link target only when it lies under the session player's base address: the
 * reporter's page sends the session link, so any other address there is the reporter's own text.
 */
export function sessionPlayerLink(address: string | null | undefined, playerBase: string): string | null {
  const link = webLink(address)
  const base = webLink(playerBase)
  if (!link || !base) return null
  const url = new URL(link)
  const root = new URL(base)
  const basePath = root.pathname.replace(/\/+$/, '')
  return url.origin === root.origin && url.pathname.startsWith(`${basePath}/`) && url.username === '' ? link : null
}

// A submitted bug report as the administrators' list shows it.
export interface BugReport {
  id: string
  userName: string
  userEmail: string
  description: string
  createdAt: string
  pageUrl: string
  claritySessionUrl: string | null
}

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

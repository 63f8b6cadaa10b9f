/** The user's IANA time zone: every request carries it (see apiFetch), and the service counts days in it. */
export function userTimeZone(): string | undefined {
  return Intl.DateTimeFormat().resolvedOptions().timeZone || undefined
}

/** The user's IANA time zone: requests that count or bound days carry it, and the service counts days in it. */
export function userTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone
}

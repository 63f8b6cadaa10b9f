// Tokens for the print view's data: random, single-use, short-lived, and bound to one user's chosen
// entries and range, so that the public data request reveals nothing else.
import { randomBytes } from 'node:crypto'

export interface PdfGrant {
  /** Whose entries the token covers: the user's, or (null) every member's, as an owner or admin reads them. */
  userId: string | null
  workspaceId: string
  entryIds: string[]
  from: number
  to: number
  /** The user's IANA time zone, in which the range's days, the entries' days and the date it is made on are counted. */
  timeZone: string
}

export const PDF_TOKEN_LIFETIME_MS = 60_000

export class PdfTokens {
  private grants = new Map<string, PdfGrant & { expiresAt: number }>()

  constructor(private readonly now: () => number) {}

  issue(grant: PdfGrant): string {
    this.dropExpired()
    const token = randomBytes(32).toString('base64url')
    this.grants.set(token, { ...grant, expiresAt: this.now() + PDF_TOKEN_LIFETIME_MS })
    return token
  }

  /** The grant of a valid token, which is used up by this call; undefined for an unknown, used or expired one. */
  redeem(token: string): PdfGrant | undefined {
    const grant = this.grants.get(token)
    this.grants.delete(token)
    if (!grant || grant.expiresAt <= this.now()) return undefined
    return grant
  }

  /** Withdraws a token that was never used (the rendering ended without it). */
  revoke(token: string): void {
    this.grants.delete(token)
  }

  private dropExpired(): void {
    const now = this.now()
    for (const [token, grant] of this.grants) if (grant.expiresAt <= now) this.grants.delete(token)
  }
}

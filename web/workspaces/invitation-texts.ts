// Words of the invitation page that depend on the invitation.

/** "an" before admin and owner, "a" before the other roles. */
export function roleArticle(role: string): string {
  return role === 'admin' || role === 'owner' ? 'an' : 'a'
}

export function capitalized(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1)
}

export function expiryDate(expiresAt: string): string {
  return new Date(expiresAt).toLocaleDateString(undefined, { month: 'long', day: 'numeric', year: 'numeric' })
}

/** Whether two e-mail addresses name the same account: the service compares them without letter case. */
export function sameAddress(a: string, b: string): boolean {
  return a.toLowerCase() === b.toLowerCase()
}

// How soon a pending invitation runs out, in the words of its row.
const DAY_MS = 86_400_000

export function expiryText(expiresAt: string, now: number): string {
  const days = Math.ceil((Date.parse(expiresAt) - now) / DAY_MS)
  if (!(days > 0)) return 'expired'
  return days === 1 ? 'tomorrow' : `in ${days} days`
}

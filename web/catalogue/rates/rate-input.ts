// Typed hourly rates and how a step reads on screen.
import { formatDayLabel } from '../../core/controls/date-input'
import { toDateKey } from '../../core/time-format'
import { currencySymbol } from '../catalogue-rules'

/**
 * The minor units per hour of a typed decimal amount, rounded half up on its own digits (never
 * through a binary float: "1.005" gives 101). Nothing for empty, malformed, zero or negative text.
 */
export function parseRateText(text: string): number | null {
  const match = /^(\d*)(?:\.(\d*))?$/.exec(text.trim())
  if (!match || (match[1] === '' && !match[2])) return null
  const whole = match[1] || '0'
  const fraction = (match[2] ?? '').padEnd(3, '0')
  const cents = BigInt(whole) * 100n + BigInt(fraction.slice(0, 2)) + (Number(fraction[2]) >= 5 ? 1n : 0n)
  if (cents <= 0n || cents > BigInt(Number.MAX_SAFE_INTEGER)) return null
  return Number(cents)
}

/** "€150.00/hr": symbol, the amount with two decimals, "/hr". */
export function formatRate(rate: number, currency: string): string {
  return `${currencySymbol(currency)}${(rate / 100).toFixed(2)}/hr`
}

/** "from Jan 5, 2026", the day read as a local calendar day. */
export function formatEffectiveFrom(day: string): string {
  return `from ${formatDayLabel(day)}`
}

/** Today's local calendar day, the first day a new step is offered for. */
export function todayKey(now: Date = new Date()): string {
  return toDateKey(now)
}

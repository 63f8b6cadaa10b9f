// Typed calendar days: three small fields (day, month, year) that form a YYYY-MM-DD value.
import { daysInMonth, keyStart } from '../local-days'

export function digitsOnly(text: string): string {
  return text.replace(/\D/g, '')
}

/** The day the fields name, as YYYY-MM-DD, or null when they do not name a real day. */
export function typedDate(day: string, month: string, year: string): string | null {
  const d = Number(day)
  const m = Number(month)
  const y = Number(year)
  if (!/^\d{4}$/.test(year) || !/^\d{1,2}$/.test(day) || !/^\d{1,2}$/.test(month)) return null
  if (d === 0 || m === 0 || y === 0 || m > 12) return null
  if (d > daysInMonth(y, m)) return null
  return `${year}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`
}

/** Splits a YYYY-MM-DD value into its fields, or empty fields for no value. */
export function dateFields(value: string): { day: string; month: string; year: string } {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value)
  return match ? { year: match[1], month: match[2], day: match[3] } : { day: '', month: '', year: '' }
}

/** The day in the web view's locale ("Feb 28, 2026"), read as a local date; "—" for none. */
export function formatDayLabel(value: string): string {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return '—'
  return keyStart(value).toLocaleDateString(undefined, { month: 'short', day: 'numeric', year: 'numeric' })
}

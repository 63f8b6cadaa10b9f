// Rules every catalogue page shares: palettes and default colours, the custom colour, the avatar, currencies.
import { firstLetter } from '../core/first-letter'
import { isLightColor } from '../core/color'

export const PROJECT_PALETTE = [
  '#10b981', '#3b82f6', '#8b5cf6', '#f59e0b', '#ef4444', '#ec4899',
  '#06b6d4', '#f97316', '#6366f1', '#84cc16', '#14b8a6', '#64748b',
] as const

/** The project palette with its first and fourth swatches exchanged. */
export const CLIENT_PALETTE = [PROJECT_PALETTE[3], PROJECT_PALETTE[1], PROJECT_PALETTE[2], PROJECT_PALETTE[0], ...PROJECT_PALETTE.slice(4)] as const

export const DEFAULT_PROJECT_COLOR = '#10b981'
export const DEFAULT_CLIENT_COLOR = '#f59e0b'
export const DEFAULT_TAG_COLOR = '#6366f1'

/** A colour outside the twelve swatches; the comparison is exact, so "#10B981" is custom. */
export function isCustomColor(color: string): boolean {
  return !(PROJECT_PALETTE as readonly string[]).includes(color)
}

/** The colour a typed text sets: only a whole "#rrggbb" text changes it. */
export function typedColor(text: string, current: string): string {
  return /^#[0-9a-fA-F]{6}$/.test(text) ? text : current
}

/** The text colour that reads on a colour: black on light ones, white on the rest. */
export function contrastText(color: string): string {
  return isLightColor(color) ? '#000000' : '#ffffff'
}

/** The avatar's letter: the name's first character upper-cased, or the record kind's letter while empty. */
export function avatarLetter(name: string, fallback: string): string {
  return name ? firstLetter(name) : fallback
}

export const CURRENCY_CHOICES = [
  { label: 'CZK (Kč)', value: 'CZK' },
  { label: 'USD ($)', value: 'USD' },
  { label: 'EUR (€)', value: 'EUR' },
] as const

const SYMBOLS: Record<string, string> = { CZK: 'Kč', USD: '$', EUR: '€' }

/** The symbol before rate amounts; an unknown code shows as itself. */
export function currencySymbol(currency: string): string {
  return SYMBOLS[currency] ?? currency
}

/** The currency new projects start with: the active workspace's, "CZK" when it has none. */
export function newProjectCurrency(workspaceCurrency: string | null | undefined): string {
  return workspaceCurrency || 'CZK'
}

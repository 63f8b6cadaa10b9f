// Money is an integer of minor units with its currency; amounts of different currencies are never added.

/** One currency's sum of earnings as the service reports it. */
export interface Earning {
  total: number
  currency: string
}

function localeFor(currency: string): string {
  if (currency === 'CZK') return 'cs-CZ'
  if (currency === 'EUR') return 'de-DE'
  return 'en-US'
}

export function formatMoney(minorUnits: number, currency = 'CZK'): string {
  return new Intl.NumberFormat(localeFor(currency), {
    style: 'currency',
    currency,
    minimumFractionDigits: 0,
    maximumFractionDigits: 2,
  }).format(minorUnits / 100)
}

/** Each currency's sum in its own money, joined with " + " ("1 500 Kč + $10"). */
export function formatCurrencyTotals(earnings: readonly Earning[] | null | undefined): string {
  const kept = (earnings ?? []).filter((earning) => earning.total > 0)
  if (!kept.length) return formatMoney(0, 'CZK')
  return kept.map((earning) => formatMoney(earning.total, earning.currency)).join(' + ')
}

// Money is an integer of minor units with its currency; amounts of different currencies are never added.

/**
 * One currency's sum of earnings as the service reports it: `total` in minor units, rounded once from
 * `rateSeconds`, the exact sum of each entry's whole seconds times its hourly rate in minor units (a
 * decimal text, as it may outgrow a double).
 */
export interface Earning {
  total: number
  currency: string
  rateSeconds?: string
}

const SECONDS_PER_HOUR = BigInt(3600)
const HALF_HOUR = BigInt(1800)

/**
 * Adds earnings into a list of one element per currency, in the order currencies are first met. Sums
 * that carry their exact figure are added exactly and rounded once, so a client's earnings equal those
 * of all its entries taken together rather than the sum of its projects' rounded totals.
 */
export function addEarnings(into: readonly Earning[], more: readonly Earning[]): Earning[] {
  const sums = into.map((earning) => ({ ...earning }))
  for (const earning of more) {
    const same = sums.find((sum) => sum.currency === earning.currency)
    if (!same) sums.push({ ...earning })
    else if (same.rateSeconds !== undefined && earning.rateSeconds !== undefined) {
      const exact = BigInt(same.rateSeconds) + BigInt(earning.rateSeconds)
      same.rateSeconds = String(exact)
      same.total = Number((exact + HALF_HOUR) / SECONDS_PER_HOUR)
    } else {
      same.total += earning.total
      delete same.rateSeconds
    }
  }
  return sums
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

/**
 * The earnings above 0, in the one order every screen shows them: by currency code. The service lists
 * currencies as it meets them, which differs from one period to another.
 */
export function positiveEarnings(earnings: readonly Earning[]): Earning[] {
  return earnings
    .filter((earning) => Number(earning.total) > 0)
    .sort((a, b) => (a.currency < b.currency ? -1 : a.currency > b.currency ? 1 : 0))
}

/** One text per currency above 0, each in its own money; none gives a single 0 in CZK. */
export function earningsLines(earnings: readonly Earning[] | null | undefined): string[] {
  const kept = positiveEarnings(earnings ?? [])
  return kept.length ? kept.map((earning) => formatMoney(Number(earning.total), earning.currency)) : [formatMoney(0, 'CZK')]
}

/** Each currency's sum in its own money, joined with " + " ("1 500 Kč + $10"). */
export function formatCurrencyTotals(earnings: readonly Earning[] | null | undefined): string {
  return earningsLines(earnings).join(' + ')
}

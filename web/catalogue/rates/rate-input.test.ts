import { describe, expect, it } from 'vitest'
import { formatEffectiveFrom, formatRate, parseRateText, todayKey } from './rate-input'

describe('typed rate', () => {
  it.each([
    ['150', 15000],
    ['12.5', 1250],
    ['1.005', 101],
    ['1.004', 100],
    ['0.29', 29],
    ['4.35', 435],
    ['.5', 50],
    ['7.', 700],
    [' 25.50 ', 2550],
    ['0.005', 1],
    ['', null],
    ['0', null],
    ['0.00', null],
    ['0.004', null],
    ['-5', null],
    ['abc', null],
    ['1e3', null],
    ['.', null],
  ])('%j sends %j', (text, minor) => {
    expect(parseRateText(text)).toBe(minor)
  })
})

describe('rate display', () => {
  it.each([
    [15000, 'CZK', 'Kč150.00/hr'],
    [2550, 'USD', '$25.50/hr'],
    [101, 'EUR', '€1.01/hr'],
    [5000, 'GBP', 'GBP50.00/hr'],
  ])('%d in %s reads %s', (rate, currency, text) => {
    expect(formatRate(rate, currency)).toBe(text)
  })

  it('reads the first day as a local calendar day', () => {
    // The tests run in UTC; a UTC reading would be the same day, so pin a zone west of it.
    const zone = process.env.TZ
    process.env.TZ = 'America/New_York'
    try {
      expect(formatEffectiveFrom('2026-01-05')).toBe('from Jan 5, 2026')
    } finally {
      process.env.TZ = zone
    }
  })

  it("offers today's local day, not the UTC one", () => {
    const justAfterMidnight = new Date(2026, 2, 1, 0, 5)
    expect(todayKey(justAfterMidnight)).toBe('2026-03-01')
  })
})

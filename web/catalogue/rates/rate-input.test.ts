// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { inTimeZone } from '../../core/testing/time-zone'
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

  describe('west of UTC', () => {
    inTimeZone('America/New_York')

    it('reads the first day as a local calendar day', () => {
      expect(formatEffectiveFrom('2026-01-05')).toBe('from Jan 5, 2026')
    })
  })

  describe('east of UTC', () => {
    inTimeZone('Pacific/Kiritimati')

    it("offers today's local day, not the UTC one", () => {
      const justAfterMidnight = new Date(2026, 2, 1, 0, 5) // still 28 February in UTC
      expect(todayKey(justAfterMidnight)).toBe('2026-03-01')
    })
  })
})

import { describe, expect, it } from 'vitest'
import { formatCurrencyTotals, formatMoney } from './money'

const nbsp = '\u00a0'

describe('formatMoney', () => {
  it.each([
    [150000, 'CZK', `1${nbsp}500${nbsp}Kč`],
    [150050, 'CZK', `1${nbsp}500,5${nbsp}Kč`],
    [123456, 'CZK', `1${nbsp}234,56${nbsp}Kč`],
    [0, 'CZK', `0${nbsp}Kč`],
    [1234, 'EUR', `12,34${nbsp}€`],
    [123456, 'EUR', `1.234,56${nbsp}€`],
    [12345, 'USD', '$123.45'],
    [1000, 'USD', '$10'],
    [99, 'GBP', '£0.99'],
  ])('%i minor units of %s read %s', (minor, currency, text) => {
    expect(formatMoney(minor, currency)).toBe(text)
  })

  it('formats Czech crowns when no currency is given', () => {
    expect(formatMoney(150000)).toBe(`1${nbsp}500${nbsp}Kč`)
  })
})

describe('formatCurrencyTotals', () => {
  it.each([
    ['no list', undefined, `0${nbsp}Kč`],
    ['an empty list', [], `0${nbsp}Kč`],
    ['only zero totals', [{ total: 0, currency: 'USD' }], `0${nbsp}Kč`],
    [
      'two currencies, kept apart in list order',
      [
        { total: 150000, currency: 'CZK' },
        { total: 1000, currency: 'USD' },
      ],
      `1${nbsp}500${nbsp}Kč + $10`,
    ],
    [
      'three currencies, zero one dropped',
      [
        { total: 1000, currency: 'USD' },
        { total: 0, currency: 'CZK' },
        { total: 1234, currency: 'EUR' },
        { total: 99, currency: 'GBP' },
      ],
      `$10 + 12,34${nbsp}€ + £0.99`,
    ],
  ])('%s gives %s', (_name, list, text) => {
    expect(formatCurrencyTotals(list)).toBe(text)
  })
})

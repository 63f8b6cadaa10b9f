// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { addEarnings, formatCurrencyTotals, formatMoney, type Earning } from './money'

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
      'two currencies, kept apart',
      [
        { total: 150000, currency: 'CZK' },
        { total: 1000, currency: 'USD' },
      ],
      `1${nbsp}500${nbsp}Kč + $10`,
    ],
    [
      'three currencies by code, zero one dropped',
      [
        { total: 1000, currency: 'USD' },
        { total: 0, currency: 'CZK' },
        { total: 1234, currency: 'EUR' },
        { total: 99, currency: 'GBP' },
      ],
      `12,34${nbsp}€ + £0.99 + $10`,
    ],
  ])('%s gives %s', (_name, list, text) => {
    expect(formatCurrencyTotals(list)).toBe(text)
  })
})

// Each project's earnings as the service sends them: the rounded total and the exact sum of seconds ×
// minor units per hour. Hand counts at 100 Kč an hour (10000 minor units).
const exact = (rateSeconds: number, currency = 'CZK'): Earning => ({ total: Math.round(rateSeconds / 3600), currency, rateSeconds: String(rateSeconds) })

describe('addEarnings', () => {
  it.each([
    // Two projects of 30 one-minute entries each: 50 Kč apiece, 100 Kč together.
    { name: 'two halves of an hour make 100 Kč', lists: [[exact(30 * 60 * 10000)], [exact(30 * 60 * 10000)]], expected: [{ total: 10000, currency: 'CZK' }] },
    // Three projects of one 7-minute entry each: 11,666… Kč apiece (11,67 shown), 35 Kč together, not 35,01.
    { name: 'three 7-minute entries make 35 Kč, not 35,01 Kč', lists: [[exact(420 * 10000)], [exact(420 * 10000)], [exact(420 * 10000)]], expected: [{ total: 3500, currency: 'CZK' }] },
    // Two thirds of a minor unit each round to 1 apiece but to 1 together (4/3).
    { name: 'the sum is rounded once', lists: [[exact(2400)], [exact(2400)]], expected: [{ total: 1, currency: 'CZK' }] },
    // Fractions of at least half a minor unit round up, so a truncated sum shows up.
    { name: 'two quarters make exactly a half, rounded up', lists: [[exact(900)], [exact(900)]], expected: [{ total: 1, currency: 'CZK' }] },
    { name: 'two thirds round up to 1', lists: [[exact(1200)], [exact(1200)]], expected: [{ total: 1, currency: 'CZK' }] },
    { name: '2.5 rounds up to 3, not to the even 2', lists: [[exact(4500)], [exact(4500)]], expected: [{ total: 3, currency: 'CZK' }] },
    { name: 'just under a half rounds down', lists: [[exact(1000)], [exact(799)]], expected: [{ total: 0, currency: 'CZK' }] },
    { name: 'currencies stay apart, in the order first met', lists: [[exact(3600, 'EUR')], [exact(7200)], [exact(3600, 'EUR')]], expected: [{ total: 2, currency: 'EUR' }, { total: 2, currency: 'CZK' }] },
    { name: 'a sum without its exact figure adds totals', lists: [[exact(2400)], [{ total: 1, currency: 'CZK' }]], expected: [{ total: 2, currency: 'CZK' }] },
  ])('$name', ({ lists, expected }) => {
    const sum = lists.reduce<Earning[]>((into, more) => addEarnings(into, more), [])
    expect(sum.map(({ total, currency }) => ({ total, currency }))).toEqual(expected)
  })
})

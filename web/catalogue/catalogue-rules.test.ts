// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { avatarLetter, CLIENT_PALETTE, contrastText, currencySymbol, isCustomColor, newProjectCurrency, PROJECT_PALETTE, typedColor } from './catalogue-rules'

describe('typed colour', () => {
  it.each([
    ['#12ABcd', '#12ABcd'],
    ['#12abc', '#10b981'],
    ['12abcd', '#10b981'],
    ['#12abcdef', '#10b981'],
    ['#12abcg', '#10b981'],
    ['', '#10b981'],
  ])('%s leaves the colour at %s', (text, expected) => {
    expect(typedColor(text, '#10b981')).toBe(expected)
  })
})

describe('custom colour', () => {
  it.each([
    ['#10b981', false],
    ['#64748b', false],
    ['#10B981', true],
    ['#123456', true],
  ])('%s is custom: %s', (color, custom) => {
    expect(isCustomColor(color)).toBe(custom)
  })

  it('the client palette is the project palette with the first and fourth swatches exchanged', () => {
    expect(CLIENT_PALETTE.slice(0, 4)).toEqual(['#f59e0b', '#3b82f6', '#8b5cf6', '#10b981'])
    expect(CLIENT_PALETTE.slice(4)).toEqual(PROJECT_PALETTE.slice(4))
  })
})

describe('avatar', () => {
  it.each([
    ['acme', 'C', 'A'],
    ['ácme', 'C', 'Á'],
    ['', 'P', 'P'],
    [' x', 'T', ' '],
    ['🚀 Rocket', 'C', '🚀'],
  ])('%j gives the letter %s→%s', (name, fallback, letter) => {
    expect(avatarLetter(name, fallback)).toBe(letter)
  })

  it.each([
    ['#f59e0b', '#000000'],
    ['#ffffff', '#000000'],
    ['#3b82f6', '#ffffff'],
    ['#6366f1', '#ffffff'],
  ])('on %s the letter is %s', (color, text) => {
    expect(contrastText(color)).toBe(text)
  })
})

describe('currencies', () => {
  it.each([
    ['CZK', 'Kč'],
    ['USD', '$'],
    ['EUR', '€'],
    ['GBP', 'GBP'],
  ])('%s shows %s', (code, symbol) => {
    expect(currencySymbol(code)).toBe(symbol)
  })

  it.each([
    ['EUR', 'EUR'],
    [null, 'CZK'],
    ['', 'CZK'],
  ])('a workspace in %j starts new projects in %s', (currency, expected) => {
    expect(newProjectCurrency(currency)).toBe(expected)
  })
})

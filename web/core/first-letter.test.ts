// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { firstLetter } from './first-letter'

describe('first letter', () => {
  it.each([
    ['acme', 'A'],
    ['ácme', 'Á'],
    ['a\u0301cme', 'A\u0301'],
    ['🚀 Rocket', '🚀'],
    ['👩‍💻 Dev team', '👩‍💻'],
    ['🇨🇿 Praha', '🇨🇿'],
    ['𝒜lpha', '𝒜'],
    ['ßtraße', 'ß'],
    ['', ''],
  ])('%j gives %j', (text, letter) => {
    expect(firstLetter(text)).toBe(letter)
  })
})

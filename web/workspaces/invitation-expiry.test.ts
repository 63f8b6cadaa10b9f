// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { expiryText } from './invitation-expiry'

const now = Date.parse('2030-03-10T12:00:00Z')
const inHours = (hours: number) => new Date(now + hours * 3_600_000).toISOString()

describe('expiryText', () => {
  it.each([
    [168, 'in 7 days'],
    [36, 'in 2 days'],
    [24.001, 'in 2 days'],
    [24, 'tomorrow'],
    [20, 'tomorrow'],
    [0.01, 'tomorrow'],
    [0, 'expired'],
    [-5, 'expired'],
  ])('%s hours ahead reads %j', (hours, text) => {
    expect(expiryText(inHours(hours), now)).toBe(text)
  })

  it('reads an unreadable instant as expired', () => {
    expect(expiryText('soon', now)).toBe('expired')
  })
})

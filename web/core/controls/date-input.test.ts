// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { dateFields, digitsOnly, typedDate } from './date-input'

describe('typed dates', () => {
  it.each([
    ['28', '02', '2026', '2026-02-28'],
    ['31', '02', '2026', null],
    ['29', '02', '2024', '2024-02-29'],
    ['29', '02', '2026', null],
    ['7', '3', '2026', '2026-03-07'],
    ['01', '13', '2026', null],
    ['00', '01', '2026', null],
    ['01', '00', '2026', null],
    ['01', '01', '0000', null],
    ['01', '01', '202', null],
    ['', '01', '2026', null],
    ['31', '04', '2026', null],
  ])('%s.%s.%s is %s', (day, month, year, expected) => {
    expect(typedDate(day, month, year)).toBe(expected)
  })

  it.each([
    ['2026-02-28', { day: '28', month: '02', year: '2026' }],
    ['', { day: '', month: '', year: '' }],
  ])('%j splits into its fields', (value, fields) => {
    expect(dateFields(value)).toEqual(fields)
  })

  it('keeps digits only', () => {
    expect(digitsOnly('1a/2 3')).toBe('123')
  })
})

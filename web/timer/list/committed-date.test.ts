// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { committedDate } from './committed-date'

describe('committedDate', () => {
  it.each([
    ['2025-05-01', { year: 2025, month: 5, day: 1 }],
    ['2024-02-29', { year: 2024, month: 2, day: 29 }],
    ['1970-01-01', { year: 1970, month: 1, day: 1 }],
    ['2099-12-31', { year: 2099, month: 12, day: 31 }],
  ])('takes %s', (text, date) => {
    expect(committedDate(text)).toEqual(date)
  })

  it.each([
    ['', 'an empty field'],
    ['0002-05-01', 'a year still being typed'],
    ['0202-05-01', 'a year still being typed'],
    ['0020-05-01', 'a two-digit year'],
    ['1969-12-31', 'a day before 1970'],
    ['2100-01-01', 'a day from 2100 on'],
    ['2025-02-29', 'a day that does not exist'],
    ['2025-13-01', 'a month that does not exist'],
    ['2025-5-1', 'a partial text'],
  ])('refuses %s (%s)', (text) => {
    expect(committedDate(text)).toBeNull()
  })
})

// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { detectDateOrder, parseClockifyDateTime, parseIsoDateTime } from './date-time'

// Vitest runs in UTC, so a local date-time reads as the same UTC one.
describe('parseIsoDateTime', () => {
  it.each([
    ['2024-03-01T09:30:00.000Z', '2024-03-01T09:30:00.000Z'],
    ['2024-03-01T09:30:00Z', '2024-03-01T09:30:00.000Z'],
    ['2024-03-01T09:30:00.5Z', '2024-03-01T09:30:00.500Z'],
    ['2024-03-01T09:30:00.123456Z', '2024-03-01T09:30:00.123Z'],
    ['2024-03-01T09:30:00+02:00', '2024-03-01T07:30:00.000Z'],
    ['2024-03-01T09:30:00-0530', '2024-03-01T15:00:00.000Z'],
    ['2024-03-01T09:30', '2024-03-01T09:30:00.000Z'],
    ['2024-03-01T09:30:15', '2024-03-01T09:30:15.000Z'],
    ['2024-02-29T00:00:00Z', '2024-02-29T00:00:00.000Z'],
    ['2024-03-01t09:30:00,25z', '2024-03-01T09:30:00.250Z'],
    ['2024-03-01T09:30+01', '2024-03-01T08:30:00.000Z'],
    ['2024-03-01T09:30:00-00:30', '2024-03-01T10:00:00.000Z'],
    ['0099-03-01T09:30:00Z', '0099-03-01T09:30:00.000Z'],
  ])('reads %s', (text, iso) => {
    expect(parseIsoDateTime(text)?.toISOString()).toBe(iso)
  })

  it.each([
    ['free text', 'March 1, 2024 9:30'],
    ['a date alone', '2024-03-01'],
    ['a slashed date', '03/01/2024 09:30'],
    ['month 13', '2024-13-01T09:30:00Z'],
    ['31 April', '2024-04-31T09:30:00Z'],
    ['29 February of a common year', '2023-02-29T09:30:00Z'],
    ['hour 24', '2024-03-01T24:00:00Z'],
    ['minute 60', '2024-03-01T09:60:00Z'],
    ['trailing text', '2024-03-01T09:30:00Z later'],
    ['a zone out of range', '2024-03-01T09:30:00+25:00'],
    ['a zone cut short', '2024-03-01T09:30:00+0'],
    ['zone minutes cut short', '2024-03-01T09:30:00+01:3'],
    ['seconds cut short', '2024-03-01T09:30:0'],
    ['a fraction without digits', '2024-03-01T09:30:00.Z'],
    ['a fraction without seconds', '2024-03-01T09:30.5'],
    ['a sign in a number', '2024-+3-01T09:30:00Z'],
    ['a blank instead of T', '2024-03-01 09:30:00Z'],
    ['a text ending after the date', '2024-03-01T'],
  ])('refuses %s', (_case, text) => {
    expect(parseIsoDateTime(text)).toBeNull()
  })
})

describe('detectDateOrder', () => {
  it.each([
    [['03/04/2024', '25/04/2024'], 'dmy'],
    [['03/04/2024', '04/25/2024'], 'mdy'],
    [['03/04/2024'], 'dmy'],
    [['04/25/2024', '25/04/2024'], 'dmy'],
    [['2024-04-25', '04/05/2024'], 'dmy'],
    [['4/25/2024'], 'mdy'],
    [['13/1/24', '1/13/2024'], 'mdy'],
    [[], 'dmy'],
  ])('%j reads as %s', (dates, order) => {
    expect(detectDateOrder(dates)).toBe(order)
  })
})

describe('parseClockifyDateTime', () => {
  it.each([
    ['03/04/2024', '09:00:00', 'dmy', '2024-04-03T09:00:00.000Z'],
    ['03/04/2024', '09:00:00', 'mdy', '2024-03-04T09:00:00.000Z'],
    ['2024-04-03', '09:00:00', 'mdy', '2024-04-03T09:00:00.000Z'],
    ['3/4/2024', '9:05:07', 'dmy', '2024-04-03T09:05:07.000Z'],
    ['03/04/2024', '12:30:00 AM', 'dmy', '2024-04-03T00:30:00.000Z'],
    ['03/04/2024', '12:05:00 PM', 'dmy', '2024-04-03T12:05:00.000Z'],
    ['03/04/2024', '01:15:00 pm', 'dmy', '2024-04-03T13:15:00.000Z'],
    ['03/04/2024', '11:59:59AM', 'dmy', '2024-04-03T11:59:59.000Z'],
    ['31/04/2024', '10:00:00', 'dmy', '2024-05-01T10:00:00.000Z'],
    ['03/04/2024', '10:75:00', 'dmy', '2024-04-03T11:15:00.000Z'],
  ])('%s %s (%s) is %s', (date, time, order, iso) => {
    expect(parseClockifyDateTime(date, time, order as 'dmy' | 'mdy')).toBe(iso)
  })

  it('reads day first by default', () => {
    expect(parseClockifyDateTime('03/04/2024', '09:00:00')).toBe('2024-04-03T09:00:00.000Z')
  })

  it.each([
    ['an empty date', '', '09:00:00'],
    ['an empty time', '03/04/2024', ''],
    ['a time without seconds', '03/04/2024', '9:30 AM'],
    ['month 13', '13/13/2024', '09:00:00'],
    ['day 0', '00/04/2024', '09:00:00'],
    ['day 32', '2024-04-32', '09:00:00'],
    ['a dotted date', '03.04.2024', '09:00:00'],
    ['a two-digit year', '03/04/24', '09:00:00'],
    ['an ISO date-time as time', '03/04/2024', '2024-04-03T09:00:00'],
  ])('refuses %s', (_case, date, time) => {
    expect(parseClockifyDateTime(date, time, 'dmy')).toBeNull()
  })
})

describe('years below 100', () => {
  it.each([
    ['0099-12-31T23:00:00Z', '0099-12-31T23:00:00.000Z'],
    ['0050-06-01T08:00:00', '0050-06-01T08:00:00.000Z'],
  ])('%s keeps its year', (text, iso) => {
    expect(parseIsoDateTime(text)?.toISOString()).toBe(iso)
  })
})

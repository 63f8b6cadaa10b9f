// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { parseDurationInput, parseTimeInput } from './time-input'

describe('parseTimeInput', () => {
  it.each([
    ['930', '09:30'],
    ['9:30', '09:30'],
    ['0930', '09:30'],
    ['9.30', '09:30'],
    ['9h30', '09:30'],
    ['1230', '12:30'],
    ['12:5', '01:25'],
    ['1230pm', '12:30'],
    ['0000', '00:00'],
    ['2359', '23:59'],
    ['2400', null],
    ['24:00', null],
    ['9', null],
    ['12', null],
    ['7:5', null],
    ['12345', null],
    ['1:60', null],
    ['', null],
  ])('%j reads %j', (text, time) => {
    expect(parseTimeInput(text)).toBe(time)
  })
})

describe('parseDurationInput', () => {
  it.each([
    ['1:30', 5400],
    ['01:30:15', 5415],
    ['45', 45],
    ['130', 90],
    ['13000', 5400],
    ['013000', 5400],
    ['0', 0],
    ['0:00', 0],
    ['99:59:59', 359999],
    ['90', null],
    ['1:75', null],
    ['100:00', 3600],
    ['1h30', 90],
    ['1234567', null],
    ['', null],
    ['abc', null],
  ])('%j reads %j', (text, seconds) => {
    expect(parseDurationInput(text)).toBe(seconds)
  })
})

// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { detectCsvFormat, eachCsvRow, readCsvRow } from './csv'

describe('eachCsvRow', () => {
  it.each([
    ['plain fields', 'a,b\nc,d', [['a', 'b'], ['c', 'd']]],
    ['a final line feed adds no row', 'a,b\nc,d\n', [['a', 'b'], ['c', 'd']]],
    ['CR LF reads as LF', 'a,b\r\nc,d\r\n', [['a', 'b'], ['c', 'd']]],
    ['a lone CR ends a row', 'a\rb', [['a'], ['b']]],
    ['a quoted comma, doubled quote and line feed make one cell', 'x,"one, ""two""\nthree"\n', [['x', 'one, "two"\nthree']]],
    ['a CR LF inside quotes is kept', '"a\r\nb"', [['a\r\nb']]],
    ['a quote inside a field is an ordinary character', 'Fix 5" screen,x\nnext,y', [['Fix 5" screen', 'x'], ['next', 'y']]],
    ['a stray quote loses no row', 'a"b\nc"d\ne', [['a"b'], ['c"d'], ['e']]],
    ['text after a closing quote is kept', '"ab"c,d', [['abc', 'd']]],
    ['a quote opens only at the start of a field', 'x, "a,b"', [['x', ' "a', 'b"']]],
    ['an empty quoted field', '"",a', [['', 'a']]],
    ['an empty line inside gives one empty field', 'a\n\nb', [['a'], [''], ['b']]],
    ['empty fields are kept', ',a,', [['', 'a', '']]],
    ['cells are not trimmed', ' a , b ', [[' a ', ' b ']]],
    ['empty text gives no row', '', []],
    ['a lone line feed gives one empty row', '\n', [['']]],
  ])('%s', (_case, text, rows) => {
    const read: string[][] = []
    eachCsvRow(text, 0, (row, at) => {
      // Read again from where it begins, a row is the same.
      const again: string[] = []
      readCsvRow(text, at, again)
      expect(again).toEqual(row)
      read.push(row)
    })
    expect(read).toEqual(rows)
  })
})

describe('a quote that never closes', () => {
  it('ends its row with its line, quotes as text, and is told for that row only', () => {
    const text = 'a,b\n"c,d\ne,f\ng,h'
    const read: [string[], boolean][] = []
    eachCsvRow(text, 0, (row, at, unclosedQuote) => read.push([row, unclosedQuote]))
    expect(read).toEqual([
      [['a', 'b'], false],
      [['"c', 'd'], true],
      [['e', 'f'], false],
      [['g', 'h'], false],
    ])
  })
})

describe('detectCsvFormat', () => {
  it.each([
    [['project', 'start date', 'start time', 'duration (h)'], 'clockify'],
    [['project', 'start date', 'start time', 'duration (h)', 'duration'], 'clockify'],
    [['project', 'start date', 'start time', 'duration'], 'toggl'],
    [['start date', 'start time'], 'generic'],
    [['description', 'project', 'tags', 'billable', 'starttime', 'endtime', 'duration', 'issues'], 'generic'],
    [['duration', 'start date'], 'generic'],
  ])('%j is %s', (header, kind) => {
    expect(detectCsvFormat(header)).toBe(kind)
  })
})

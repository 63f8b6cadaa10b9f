// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { decodeImportText, fileTextProblem } from './file-text'

// The message the user reads, written out so that a changed word fails.
const NOT_TEXT_MESSAGE = 'This file is not a CSV or JSON text file (UTF-8). Please select the exported file itself.'

const PNG_START = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52]
const utf8 = (text: string) => new TextEncoder().encode(text)

describe('decodeImportText', () => {
  it.each([
    ['UTF-8 text', utf8('description,startTime\nCafé,2024-03-01T09:00Z'), 'description,startTime\nCafé,2024-03-01T09:00Z'],
    ['text with a byte-order mark', new Uint8Array([0xef, 0xbb, 0xbf, ...utf8('a,b')]), 'a,b'],
  ])('reads %s', (_case, bytes, text) => {
    expect(decodeImportText(bytes)).toBe(text)
  })

  it.each([
    ['a PNG image', new Uint8Array(PNG_START)],
    ['Latin-1 text', new Uint8Array([0x43, 0x61, 0x66, 0xe9, 0x0a])],
    ['UTF-16 text', new Uint8Array([0xff, 0xfe, 0x61, 0x00, 0x2c, 0x00, 0x62, 0x00])],
    ['a character cut at the end of the whole file', new Uint8Array([0x61, 0xc3])],
  ])('refuses %s', (_case, bytes) => {
    expect(() => decodeImportText(bytes)).toThrow(NOT_TEXT_MESSAGE)
  })

  it('accepts a character cut at the end of a partial read', () => {
    expect(decodeImportText(new Uint8Array([0x61, 0xc3]), true)).toBe('a')
  })
})

describe('fileTextProblem', () => {
  it.each([
    ['a CSV file', new Blob(['startTime\n2024-03-01T09:00Z']), null],
    ['a PNG image', new Blob([new Uint8Array(PNG_START)]), NOT_TEXT_MESSAGE],
    // 'é' is two bytes: the first 64 KiB end in the middle of one.
    ['text whose first 64 KiB end inside a character', new Blob([`a${'é'.repeat(40_000)}`]), null],
  ])('%s: %j', async (_case, blob, problem) => {
    expect(await fileTextProblem(blob)).toBe(problem)
  })
})

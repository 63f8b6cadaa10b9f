// CSV text into rows of untrimmed cells, each row readable again from where it begins, and which
// tracker wrote a header.
import type { CsvKind } from './types'

const QUOTE = 34
const COMMA = 44
const CR = 13
const LF = 10

/** What a row's reading found besides its cells; one object serves every row of a pass. */
export interface CsvRowNotes {
  /** A quoted part of the row never closes: the row was read up to its line's end with quotes as text. */
  unclosedQuote: boolean
}

/**
 * Reads the row that begins at `at` into `row` and answers where the next row begins (the text's length
 * after the last). A quote opens a quoted part only at the start of a field (elsewhere it is an ordinary
 * character, so a stray inch mark cannot swallow the rows after it); a doubled quote inside quotes is one
 * quote; CR, LF and CR LF end a row; a final line break adds no row. A quoted part that never closes
 * would swallow the rest of the file: the row then ends with its line, quotes read as text, and `notes`
 * tell so. Runs of ordinary characters are taken as slices, which keeps a 10 MB file well under a
 * second. `row` stays empty only when the text holds no more rows.
 */
export function readCsvRow(text: string, at: number, row: string[], notes?: CsvRowNotes): number {
  if (notes) notes.unclosedQuote = false
  let field = ''
  let quoted = false
  let fieldStart = true
  const length = text.length
  let i = at
  while (i < length) {
    if (quoted) {
      const quote = text.indexOf('"', i)
      if (quote < 0) {
        if (notes) notes.unclosedQuote = true
        row.length = 0
        return readLineAsText(text, at, row)
      }
      field += text.slice(i, quote)
      if (text.charCodeAt(quote + 1) === QUOTE) {
        field += '"'
        i = quote + 2
      } else {
        quoted = false
        i = quote + 1
      }
      continue
    }
    if (fieldStart && text.charCodeAt(i) === QUOTE) {
      quoted = true
      fieldStart = false
      i++
      continue
    }
    let j = i
    let code = 0
    while (j < length) {
      code = text.charCodeAt(j)
      if (code === COMMA || code === LF || code === CR) break
      j++
    }
    if (j > i) field += text.slice(i, j)
    if (j === length) break
    row.push(field)
    field = ''
    fieldStart = true
    if (code !== COMMA) return code === CR && text.charCodeAt(j + 1) === LF ? j + 2 : j + 1
    i = j + 1
  }
  if (field !== '' || row.length > 0) row.push(field)
  return length
}

/** The line that begins at `at` split at commas, quotes kept as text; answers where the next line begins. */
function readLineAsText(text: string, at: number, row: string[]): number {
  let end = at
  while (end < text.length && text.charCodeAt(end) !== LF && text.charCodeAt(end) !== CR) end++
  for (const cell of text.slice(at, end).split(',')) row.push(cell)
  if (end === text.length) return end
  return text.charCodeAt(end) === CR && text.charCodeAt(end + 1) === LF ? end + 2 : end + 1
}

/**
 * Calls `visit` with each row from the offset `from` on, the offset the row begins at, and whether a
 * quote in it never closes.
 */
export function eachCsvRow(text: string, from: number, visit: (row: string[], at: number, unclosedQuote: boolean) => void): void {
  const notes: CsvRowNotes = { unclosedQuote: false }
  for (let at = from; at < text.length; ) {
    const row: string[] = []
    const next = readCsvRow(text, at, row, notes)
    if (row.length === 0) return
    visit(row, at, notes.unclosedQuote)
    at = next
  }
}

/** The kind of a CSV file from its header names (trimmed and lower-cased). */
export function detectCsvFormat(header: readonly string[]): CsvKind {
  const has = (name: string) => header.includes(name)
  if (has('start date') && has('start time')) {
    if (has('duration (h)')) return 'clockify'
    if (has('duration')) return 'toggl'
  }
  return 'generic'
}

// CSV text into rows of untrimmed cells, and which tracker wrote a header.
import type { CsvKind } from './types'

/**
 * One pass over the text. Quotes may open anywhere in a field and are not kept; a doubled quote
 * inside quotes is one quote; CR, LF and CR LF end a row; a final line break adds no row.
 */
export function parseCsv(text: string): string[][] {
  const rows: string[][] = []
  let row: string[] = []
  let field = ''
  let quoted = false
  const endRow = () => {
    row.push(field)
    rows.push(row)
    row = []
    field = ''
  }
  for (let i = 0; i < text.length; i++) {
    const char = text[i]
    if (quoted) {
      if (char !== '"') field += char
      else if (text[i + 1] === '"') {
        field += '"'
        i++
      } else quoted = false
    } else if (char === '"') quoted = true
    else if (char === ',') {
      row.push(field)
      field = ''
    } else if (char === '\r') {
      endRow()
      if (text[i + 1] === '\n') i++
    } else if (char === '\n') endRow()
    else field += char
  }
  if (field !== '' || row.length > 0) endRow()
  return rows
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

// The single quote that keeps a spreadsheet from running an exported text as a formula, put on by the
// CSV export and taken off by the import's generic reader, so the application's own file reads back
// exactly. A text that already begins with quotes before such a character gets one more, which is the
// one taken off.

const GUARDED = /^'*[=+\-@\t\r]/

/** The text with a leading single quote when a spreadsheet would take it for a formula. */
export function guardFormula(value: string): string {
  return GUARDED.test(value) ? `'${value}` : value
}

/** A cell without the guard `guardFormula` put on; any other leading quote stays. */
export function unguardFormula(cell: string): string {
  return cell.charCodeAt(0) === 39 && GUARDED.test(cell.slice(1)) ? cell.slice(1) : cell
}

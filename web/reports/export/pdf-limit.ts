// Why the PDF button is off for a selection the service would refuse, and what to do about it.
import { PDF_ENTRY_LIMIT } from '../../core/requests/reports'

const count = (n: number) => n.toLocaleString('en-US')

/** The reason a PDF of `selected` entries cannot be made, naming the limit; null when it can. */
export function pdfLimitNotice(selected: number): string | null {
  if (selected <= PDF_ENTRY_LIMIT) return null
  return `PDF export is limited to ${count(PDF_ENTRY_LIMIT)} entries: select ${count(selected - PDF_ENTRY_LIMIT)} fewer, or narrow the dates or filters.`
}

import { describe, expect, it } from 'vitest'
import { exportReportPdf, PDF_ENTRY_LIMIT, PdfLimitError } from '../../core/requests/reports'
import { fakeService } from '../../core/testing/fake-service'
import { pdfLimitNotice } from './pdf-limit'

const ids = (count: number) => Array.from({ length: count }, (_, i) => `e${i}`)
const range = { from: '2026-03-01T00:00:00.000Z', to: '2026-03-31T00:00:00.000Z' }

describe('a PDF of the selected entries', () => {
  it.each([
    [1, null],
    [PDF_ENTRY_LIMIT, null],
    [PDF_ENTRY_LIMIT + 1, 'PDF export is limited to 10,000 entries: select 1 fewer, or narrow the dates or filters.'],
    [12_000, 'PDF export is limited to 10,000 entries: select 2,000 fewer, or narrow the dates or filters.'],
  ])('of %i entries is refused with %j', (count, notice) => {
    expect(pdfLimitNotice(count)).toBe(notice)
  })

  it.each([
    [PDF_ENTRY_LIMIT, ['POST /api/reports/export-pdf']],
    [PDF_ENTRY_LIMIT + 1, []],
  ])('of %i entries sends %j', async (count, calls) => {
    const service = fakeService({ 'POST /api/reports/export-pdf': { status: 200, body: 'pdf' } })
    const sent = exportReportPdf('w1', { entryIds: ids(count), ...range })
    if (calls.length === 0) await expect(sent).rejects.toBeInstanceOf(PdfLimitError)
    else await sent
    expect(service.calls()).toEqual(calls)
  })
})

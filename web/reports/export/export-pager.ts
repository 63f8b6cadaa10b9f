// Pages of the export list: 50 rows each, with the page buttons and the row range text.

export const EXPORT_PAGE_SIZE = 50

export type ExportPageButton = number | 'gap'

/** Every page up to 7; beyond, 1, a gap, the pages around the current one, a gap and the last. */
export function exportPageButtons(current: number, last: number): ExportPageButton[] {
  if (last <= 7) return Array.from({ length: last }, (_, i) => i + 1)
  const buttons: ExportPageButton[] = [1]
  if (current > 3) buttons.push('gap')
  for (let page = Math.max(2, current - 1); page <= Math.min(last - 1, current + 1); page++) buttons.push(page)
  if (current < last - 2) buttons.push('gap')
  buttons.push(last)
  return buttons
}

/** "201–250 of 351". */
export function exportRangeText(page: number, shown: number): string {
  const first = (page - 1) * EXPORT_PAGE_SIZE + 1
  const last = Math.min(page * EXPORT_PAGE_SIZE, shown)
  return `${first}–${last} of ${shown}`
}

/** Hours (not padded), minutes and seconds: "1:05:09". */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds))
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${Math.floor(whole / 3600)}:${pad(Math.floor((whole % 3600) / 60))}:${pad(whole % 60)}`
}

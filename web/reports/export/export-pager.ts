// Pages of the export list: 50 rows each, with the row range text.
import { pageRangeText } from '@/core/paging'

export const EXPORT_PAGE_SIZE = 50

/** "201–250 of 351". */
export function exportRangeText(page: number, shown: number): string {
  return pageRangeText(page, EXPORT_PAGE_SIZE, shown)
}

/** Whole seconds as hours (not padded), minutes and seconds: "1:05:09". */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds))
  const pad = (n: number) => String(n).padStart(2, '0')
  return `${Math.floor(whole / 3600)}:${pad(Math.floor((whole % 3600) / 60))}:${pad(whole % 60)}`
}

// Page numbers of a long list: the first and last page, and one page either side of the current one.

export const PAGE_SIZES = [50, 100, 200] as const

export type PageItem = number | 'gap'

export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / pageSize))
}

export function pageItems(current: number, count: number): PageItem[] {
  const shown = [...new Set([1, current - 1, current, current + 1, count])]
    .filter((page) => page >= 1 && page <= count)
    .sort((a, b) => a - b)
  const items: PageItem[] = []
  for (const page of shown) {
    const previous = items[items.length - 1]
    if (typeof previous === 'number' && page - previous > 1) items.push('gap')
    items.push(page)
  }
  return items
}

/** Every page while there are at most 7; beyond, as pageItems. */
export function pageButtons(current: number, count: number): PageItem[] {
  if (count <= 7) return Array.from({ length: count }, (_, i) => i + 1)
  return pageItems(current, count)
}

/** The rows a page shows: "201–250 of 351". */
export function pageRangeText(page: number, pageSize: number, total: number): string {
  const first = (page - 1) * pageSize + 1
  const last = Math.min(page * pageSize, total)
  return `${first}–${last} of ${total}`
}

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

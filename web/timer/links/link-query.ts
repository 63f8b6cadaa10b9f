// When a picker's text is worth a search, and how soon it is sent.
export const SEARCH_DELAY_MS = 300

/** The query to search for, or null: a single character only searches when it is a digit (an issue number). */
export function searchableQuery(text: string): string | null {
  const query = text.trim()
  return query.length > 1 || /^\d+$/.test(query) ? query : null
}

/** A change that adds more than one character at once is a paste: it searches without waiting. */
export function searchDelay(previous: string, next: string): number {
  return next.length - previous.length > 1 ? 0 : SEARCH_DELAY_MS
}

/** Moves a highlight through `count` results, wrapping around; from none it goes to the first. */
export function moveHighlight(current: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1
  if (current < 0) return 0
  return (current + step + count) % count
}

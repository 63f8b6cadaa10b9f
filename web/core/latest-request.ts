// Late answers: each kind of request only applies the answer to its newest call, and sign-out
// makes every answer still under way stale, so nothing of the previous user lands afterwards.
const newest = new Map<string, number>()
let epoch = 0
let instances = 0

/** Starts a request of the given kind; the returned check says whether it is still the newest. */
export function beginRequest(kind: string): () => boolean {
  const number = (newest.get(kind) ?? 0) + 1
  newest.set(kind, number)
  const startedIn = epoch
  return () => newest.get(kind) === number && epoch === startedIn
}

/**
 * Sends a request of the given kind and hands its answer to `apply` only while it is still the newest
 * of its kind. A failure applies `fallback()` when one is given (again only while newest); without one
 * it reaches the caller and changes nothing. Answers whether something was applied.
 */
export async function applyLatest<T>(kind: string, send: () => Promise<T>, apply: (answer: T) => void, fallback?: () => T): Promise<boolean> {
  const isNewest = beginRequest(kind)
  let answer: T
  try {
    answer = await send()
  } catch (error) {
    if (!fallback) throw error
    answer = fallback()
  }
  if (!isNewest()) return false
  apply(answer)
  return true
}

/** A kind of its own for one user of a request (a mounted control), so that two of them never overtake each other. */
export function instanceKind(prefix: string): string {
  instances += 1
  return `${prefix}#${instances}`
}

export function dropPendingAnswers(): void {
  epoch += 1
}

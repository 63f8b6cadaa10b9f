// Late answers: each kind of request only applies the answer to its newest call, and sign-out
// makes every answer still under way stale, so nothing of the previous user lands afterwards.
const newest = new Map<string, number>()
let epoch = 0

/** Starts a request of the given kind; the returned check says whether it is still the newest. */
export function beginRequest(kind: string): () => boolean {
  const number = (newest.get(kind) ?? 0) + 1
  newest.set(kind, number)
  const startedIn = epoch
  return () => newest.get(kind) === number && epoch === startedIn
}

export function dropPendingAnswers(): void {
  epoch += 1
}

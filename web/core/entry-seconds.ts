// How long an entry lasted, in the whole seconds every screen and file shows: the service's rule,
// rounded down, so that a list, a report and an exported file of one entry never differ by a second.

/** Whole seconds from one instant (ms) to another, never below 0. */
export function wholeSecondsBetween(startMs: number, endMs: number): number {
  return Math.max(0, Math.floor((endMs - startMs) / 1000))
}

/** Whole seconds of an entry from its start and end texts; null while it runs. */
export function entrySeconds(entry: { startTime: string; endTime?: string | null }): number | null {
  if (!entry.endTime) return null
  return wholeSecondsBetween(Date.parse(entry.startTime), Date.parse(entry.endTime))
}

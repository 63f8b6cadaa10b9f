// Reads that many notices ask for at once (a burst of changes made elsewhere): one under way and at
// most one waiting behind it, so a burst costs two requests, and every caller is answered by a read
// that was sent after its call. A read that hangs holds the next one back only for a while; with a
// spacing, reads also start at most once per spacing.
const PATIENCE_MS = 10_000

export interface CoalesceOptions {
  /** How long a read under way may hold back the one waiting. */
  patienceMs?: number
  /** The least time between the starts of two reads. */
  spacingMs?: number
}

function after(ms: number): { done: Promise<void>; cancel(): void } {
  let timer: ReturnType<typeof setTimeout> | undefined
  const done = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, ms)
  })
  return { done, cancel: () => clearTimeout(timer) }
}

export function coalesce(read: () => Promise<void>, { patienceMs = PATIENCE_MS, spacingMs = 0 }: CoalesceOptions = {}): () => Promise<void> {
  let running: Promise<void> | null = null
  let waiting: Promise<void> | null = null
  let lastStart = -Infinity

  function start(): Promise<void> {
    lastStart = Date.now()
    const run: Promise<void> = read().finally(() => {
      if (running === run) running = null
    })
    running = run
    return run
  }

  async function startWhenDue(): Promise<void> {
    if (running) {
      const patience = after(patienceMs)
      // The waiting read goes out whether or not the one under way succeeds.
      await Promise.race([running.catch(() => undefined), patience.done])
      patience.cancel()
    }
    const gap = lastStart + spacingMs - Date.now()
    if (gap > 0) await after(gap).done
    waiting = null
    return start()
  }

  return function call(): Promise<void> {
    if (waiting) return waiting
    if (!running && Date.now() - lastStart >= spacingMs) return start()
    waiting = startWhenDue()
    return waiting
  }
}

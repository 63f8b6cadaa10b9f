// Reads that many notices ask for at once (a burst of changes made elsewhere): one under way and at
// most one waiting behind it, so a burst costs two requests, and every caller is answered by a read
// that was sent after its call. A read that hangs holds the next one back only for a while.
const PATIENCE_MS = 10_000

export function coalesce(read: () => Promise<void>, patienceMs = PATIENCE_MS): () => Promise<void> {
  let running: Promise<void> | null = null
  let waiting: Promise<void> | null = null

  function start(): Promise<void> {
    const run: Promise<void> = read().finally(() => {
      if (running === run) running = null
    })
    running = run
    return run
  }

  return function call(): Promise<void> {
    if (waiting) return waiting
    if (!running) return start()
    let patience: ReturnType<typeof setTimeout> | undefined
    const overdue = new Promise<void>((resolve) => {
      patience = setTimeout(resolve, patienceMs)
    })
    // The waiting read goes out whether or not the one under way succeeds.
    waiting = Promise.race([running.catch(() => undefined), overdue]).then(() => {
      clearTimeout(patience)
      waiting = null
      return start()
    })
    return waiting
  }
}

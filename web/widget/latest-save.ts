// At most one save in flight. Requests that come meanwhile fold into one more save, made once the
// first has settled, with the newest value of every member they carried, so no older value lands last.
export function createLatestSave<Extra extends object>(save: (extra: Partial<Extra>) => Promise<void>) {
  let running: Promise<void> | null = null
  let again = false
  let pending: Partial<Extra> = {}

  async function drain(): Promise<void> {
    do {
      again = false
      const extra = pending
      pending = {}
      try {
        await save(extra)
      } catch {
        // The save has told the user; the next save tries again.
      }
    } while (again)
    running = null
  }

  /** Asks for a save carrying `extra`; a later value of the same member wins. */
  function request(extra: Partial<Extra> = {}): Promise<void> {
    pending = { ...pending, ...extra }
    if (running) {
      again = true
      return running
    }
    running = drain()
    return running
  }

  /** Settles once nothing is saving any more. */
  function settled(): Promise<void> {
    return running ?? Promise.resolve()
  }

  return { request, settled }
}

// A failure may be the active workspace's refusal while the workspace list is asked whether it still exists:
// failure toasts wait for that answer, and are dropped when the workspace went away, whose notice says it all.

let heldBy: Promise<boolean> | null = null

/** Holds failure toasts until `verdict` answers: shown when it answers false, dropped when true. */
export function holdFailureToasts(verdict: Promise<boolean>): void {
  const held = verdict.catch(() => false)
  heldBy = held
  void held.then(() => {
    if (heldBy === held) heldBy = null
  })
}

/** The answer failure toasts wait for now, if any. */
export function heldFailures(): Promise<boolean> | null {
  return heldBy
}

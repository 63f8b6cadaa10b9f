// Saves a screen's working copy on its own: a burst of changes leads to one save after a pause, at
// most one save runs at a time, and a change made during a save is followed at once by a save of
// the newest state. Leaving the screen saves what is pending without waiting for the pause; so does a
// window that is hidden, closed or reloaded.
import { onBeforeUnmount, onMounted, readonly, ref, type Ref } from 'vue'
import { onBeforeRouteLeave } from 'vue-router'

export type AutosaveState = 'idle' | 'saving' | 'saved' | 'error'

/** How a save is sent: `keepalive` while the page goes away, so that the request outlives it. */
export interface SaveMode {
  keepalive: boolean
}

export interface AutosaveOptions {
  /** Pause after the last change before saving, in ms. */
  delay?: number
  /** How long "saved" shows before turning back to idle, in ms. */
  savedFor?: number
  /** Told of a failed save the screen can no longer show or retry, because it has ended. */
  onLost?: (failure: unknown) => void
}

export interface Autosave {
  status: Readonly<Ref<AutosaveState>>
  trigger(): void
  flush(): Promise<void>
  retry(): Promise<void>
  /** Whether a change waits for its save or is being saved. */
  pending(): boolean
  /** Gives up a change whose save failed: back to idle, nothing pending. Answers that failure, if any. */
  abandon(): unknown
  /** Ends the timers and starts a last save when a change is still pending. */
  dispose(): void
  /** The page goes away: what waits for its save, or may be cut off in flight, is sent at once with keepalive. */
  leavePage(): void
}

export function createAutosave(
  save: (mode: SaveMode) => Promise<unknown>,
  { delay = 600, savedFor = 2000, onLost }: AutosaveOptions = {},
): Autosave {
  const status = ref<AutosaveState>('idle')
  let dirty = false
  let ended = false
  let failure: unknown = undefined
  let debounceTimer: ReturnType<typeof setTimeout> | undefined
  let savedTimer: ReturnType<typeof setTimeout> | undefined
  let inFlight: Promise<void> | null = null

  async function saveWhileDirty(): Promise<void> {
    while (dirty) {
      dirty = false
      status.value = 'saving'
      try {
        await save({ keepalive: false })
      } catch (error) {
        // The change stays unsaved until the next change or a retry, or is lost when the screen is gone.
        failure = error
        status.value = 'error'
        if (ended) onLost?.(error)
        return
      }
    }
    status.value = 'saved'
    clearTimeout(savedTimer)
    savedTimer = setTimeout(() => {
      if (status.value === 'saved') status.value = 'idle'
    }, savedFor)
  }

  function run(): Promise<void> {
    inFlight ??= saveWhileDirty().finally(() => (inFlight = null))
    return inFlight
  }

  function trigger(): void {
    dirty = true
    if (status.value === 'error') status.value = 'idle'
    clearTimeout(debounceTimer)
    // Through flush: a follow-up save may already have taken this change (and perhaps failed), and
    // a run with nothing pending would report "saved".
    debounceTimer = setTimeout(() => void flush(), delay)
  }

  function flush(): Promise<void> {
    clearTimeout(debounceTimer)
    return dirty || inFlight ? run() : Promise.resolve()
  }

  function retry(): Promise<void> {
    dirty = true
    return flush()
  }

  function abandon(): unknown {
    if (status.value !== 'error') return undefined
    clearTimeout(debounceTimer)
    dirty = false
    status.value = 'idle'
    return failure
  }

  function dispose(): void {
    ended = true
    clearTimeout(debounceTimer)
    clearTimeout(savedTimer)
    // A failure still on screen ("Not saved") can no longer be retried.
    if (status.value === 'error' && !inFlight) onLost?.(failure)
    else if (dirty) void run()
  }

  function leavePage(): void {
    // A save in flight is cut off with the page and may not have arrived: the whole copy goes again.
    if (!dirty && !inFlight) return
    clearTimeout(debounceTimer)
    dirty = false
    save({ keepalive: true }).catch(() => {
      // The page may stay after all (kept for the back button): the change is still unsaved.
      dirty = true
    })
  }

  return { status: readonly(status), trigger, flush, retry, pending: () => dirty || inFlight !== null, abandon, dispose, leavePage }
}

/**
 * The autosave of a routed screen: leaving its route flushes, its end makes the last save. A hidden window
 * flushes; a window closed or reloaded sends what is pending as a keepalive request.
 */
export function useAutosave(save: (mode: SaveMode) => Promise<unknown>, options?: AutosaveOptions) {
  const { dispose, leavePage, ...autosave } = createAutosave(save, options)
  const onHidden = () => {
    if (document.visibilityState === 'hidden') void autosave.flush()
  }
  onBeforeRouteLeave(() => {
    void autosave.flush()
  })
  onMounted(() => {
    window.addEventListener('pagehide', leavePage)
    document.addEventListener('visibilitychange', onHidden)
  })
  onBeforeUnmount(() => {
    window.removeEventListener('pagehide', leavePage)
    document.removeEventListener('visibilitychange', onHidden)
    dispose()
  })
  return autosave
}

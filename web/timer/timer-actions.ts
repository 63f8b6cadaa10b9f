// This window's acts on the running timer: start, stop, discard, and the saves of the running entry. Each
// moves the timer's state machine; every write of an existing entry goes through its line (the stop at
// once, ahead of the saves waiting there).
import { answerLost, errorStatus } from '../core/api'
import { deleteEntryInLine, saveEntryEdits, stopEntryNow } from '../core/lines/time-entries'
import { startTimer } from '../core/requests/time-entries'
import type { TimeEntry, TimerStartRequest } from '../core/time-entry-types'
import { TimerAlreadyRunningError, TimerStopRefusedError } from './timer-errors'
import { useTimerReads } from './timer-reads'
import { useTimerState } from './timer-state'
import { useEntriesRevision } from './use-entries-revision'

/** What names a running entry: enough to stop it, where it is. */
type ShownEntry = Pick<TimeEntry, 'id' | 'workspaceId'>

// Per window: a start of this window got no answer and no read found it since: the timer a later start
// meets may be that one, not another device's.
let startMayHaveLanded = false

export function useTimerActions() {
  const state = useTimerState()
  const reads = useTimerReads()
  const { requestRefresh } = useEntriesRevision()

  const isShown = (phase: string, entry: ShownEntry) => state.phase.value === phase && state.currentEntry.value?.id === entry.id

  /**
   * Starts a timer in `workspaceId`: the workspace of the record it copies, or of the form it comes from.
   * A start whose answer was lost is looked for: found running, it is the started one.
   */
  async function start(workspaceId: string | null, request: TimerStartRequest = {}): Promise<TimeEntry> {
    const fromIdle = state.phase.value === 'idle'
    if (fromIdle) state.moveTo({ phase: 'starting', entry: null })
    let entry: TimeEntry
    try {
      entry = await startTimer(workspaceId, request)
    } catch (error) {
      // A 409: the timer shown here is not the service's. No answer: the start may have landed. Either way
      // the window shows the service's timer.
      const conflict = errorStatus(error) === 409
      const lost = answerLost(error)
      if (conflict || lost) await reads.readNow()
      if (state.phase.value === 'starting') state.moveTo({ phase: 'idle', entry: null })
      const found = state.currentEntry.value as TimeEntry | null
      if (conflict) {
        const ownStart = startMayHaveLanded
        startMayHaveLanded = false
        throw new TimerAlreadyRunningError(ownStart)
      }
      // Nothing ran before: what runs now is this start's.
      if (lost && found && fromIdle) {
        startMayHaveLanded = false
        return found
      }
      if (lost) startMayHaveLanded = true
      throw error
    }
    startMayHaveLanded = false
    state.moveTo({ phase: 'running', entry })
    return entry
  }

  /**
   * Stops the entry the caller showed (by default the one shown now), never whichever runs at the service:
   * one stopped elsewhere, perhaps replaced by another, is refused, and the window shows the service's. The
   * stop leaves at once, whatever waits in the entry's line, and the window shows the timer stopped at once.
   */
  async function stop(entry: ShownEntry | null = state.currentEntry.value): Promise<TimeEntry> {
    if (!entry) throw new TimerStopRefusedError(false)
    const shown = state.currentEntry.value as TimeEntry | null
    if (shown && isShown('running', entry)) state.moveTo({ phase: 'stopping', entry: shown })
    let stopped: TimeEntry
    try {
      stopped = await stopEntryNow(entry)
    } catch (error) {
      if (errorStatus(error) === 409) await refused()
      // Not stopped, as far as this window knows: it runs on; a stop without an answer may have landed.
      if (shown && isShown('stopping', entry)) state.moveTo({ phase: 'running', entry: shown })
      if (answerLost(error)) void reads.fetchCurrent()
      if (errorStatus(error) !== 409) throw error
      // The window shows the service's timer by now (or none): say whether another one runs.
      const running = state.currentEntry.value
      throw new TimerStopRefusedError(running !== null && running.id !== entry.id)
    }
    if (isShown('stopping', entry) || isShown('running', entry)) state.moveTo({ phase: 'idle', entry: null })
    requestRefresh()
    return stopped
  }

  /** The service refused a write because the entry no longer runs: show what runs, and the lists anew. */
  async function refused(): Promise<void> {
    await reads.readNow()
    requestRefresh()
  }

  async function discard(): Promise<void> {
    const entry = state.currentEntry.value as TimeEntry | null
    if (!entry || state.phase.value !== 'running') return
    state.moveTo({ phase: 'stopping', entry })
    try {
      // Only while it still runs: stopped elsewhere meanwhile, it is a finished entry the user meant to keep.
      await deleteEntryInLine(entry.workspaceId, entry.id, { running: true })
    } catch (error) {
      if (errorStatus(error) === 409) await refused()
      if (isShown('stopping', entry)) state.moveTo({ phase: 'running', entry })
      if (answerLost(error)) void reads.fetchCurrent()
      throw error
    }
    if (isShown('stopping', entry)) state.moveTo({ phase: 'idle', entry: null })
    requestRefresh()
  }

  /**
   * Saves the user's edits of `entry` through its line, over `latest()` as it stands when the request
   * leaves; the answer updates the window's copy while the entry still runs, and one that shows it ended
   * (stopped elsewhere) ends the run here. Null when nothing was edited.
   */
  async function saveEdits(entry: ShownEntry, latest: () => TimeEntry): Promise<TimeEntry | null> {
    const answer = await saveEntryEdits(entry, latest)
    const running = state.currentEntry.value as TimeEntry | null
    if (!answer || !running || !isShown('running', entry)) return answer
    if (answer.endTime) {
      reads.show(null)
      requestRefresh()
    } else {
      state.moveTo({ phase: 'running', entry: { ...running, ...answer } })
    }
    return answer
  }

  return { start, stop, discard, saveEdits }
}

// The window's copy of the running timer and its one-second tick. Only the service's answers change it:
// a read that fails, or that was overtaken by a newer read or a local start/stop/save, leaves it as it
// was, and so does a read answered while the entry's line of writes is busy (it shows a state about to
// change). Every write of the running entry (a save, the stop, the discard) goes through that line.
// Once the service refused a write because the timer changed elsewhere, the entry shown is known gone:
// the next read lands over the saves of it, and only a local start/stop or a newer read overtakes it.
import { computed, readonly } from 'vue'
import { errorStatus } from '../core/api'
import { coalesce } from '../core/coalesce'
import { wholeSecondsBetween } from '../core/entry-seconds'
import { entryDrafts, saveEntryEdits } from '../core/entry-drafts'
import { applyLatest } from '../core/latest-request'
import { deleteTimeEntry, fetchRunningTimer, startTimer, stopTimer } from '../core/requests/time-entries'
import { useLineBusy, writeInLine } from '../core/save-line'
import { useState } from '../core/state'
import { formatDuration } from '../core/time-format'
import { TimerAlreadyRunningError, TimerStopRefusedError } from './timer-errors'
import type { RunningTimer, TimeEntry, TimerStartRequest } from '../core/time-entry-types'
import { useEntriesRevision } from './use-entries-revision'
import { restoreKeptEdits } from './restore-kept-edits'

// Per window: one tick, and counts of this window's own changes, which overtake any read under way: its
// starts, stops and discards, and its saves of the running entry.
let tick: ReturnType<typeof setInterval> | null = null
let localSwitches = 0
let localSaves = 0
// Per window: a write of the entry shown was refused (the timer changed elsewhere) and no read has landed since.
let shownRefused = false
// Reads of the running timer, which every notice of a change elsewhere asks for: one under way and
// one waiting (per page, with its state), made by the latest caller's reader.
let readLatest: () => Promise<void> = () => Promise.resolve()
// Notices of changes elsewhere (the stream, the shell) come in bursts: the re-reads they ask for start
// at most this often, the last after the burst.
const NOTICE_SPACING_MS = 250
// Per window: who is told, just before the window lets go of it, that the entry it showed ended or was
// replaced elsewhere (the timer form, whose unsaved edits belong to that entry).
const endedElsewhere = new Set<(entry: TimeEntry) => void>()

/** Calls `listener` with the entry shown when a read finds it ended or replaced elsewhere, before the window shows the new state. */
export function onEndedElsewhere(listener: (entry: TimeEntry) => void): () => void {
  endedElsewhere.add(listener)
  return () => endedElsewhere.delete(listener)
}

/** What names a running entry: enough to stop it, where it is. */
type ShownEntry = Pick<TimeEntry, 'id' | 'workspaceId'>

function secondsSince(startTime: string): number {
  return wholeSecondsBetween(Date.parse(startTime), Date.now())
}

export function useTimer() {
  const currentEntry = useState<RunningTimer>('timer-current', () => null)
  const elapsed = useState('timer-elapsed', () => 0)
  const { requestRefresh } = useEntriesRevision()
  const coalescedRead = useState('timer-current-reads', () => coalesce(() => readLatest()))
  const noticedRead = useState('timer-noticed-reads', () => coalesce(() => coalescedRead.value(), { spacingMs: NOTICE_SPACING_MS }))
  const shownLineBusy = useLineBusy(() => (currentEntry.value ? entryDrafts.lineKey(currentEntry.value.id) : null))

  const isRunning = computed(() => currentEntry.value !== null)
  const formattedTime = computed(() => formatDuration(elapsed.value))

  function restartTick(): void {
    if (tick !== null) clearInterval(tick)
    tick = null
    elapsed.value = 0
    const entry = currentEntry.value
    if (!entry) return
    elapsed.value = secondsSince(entry.startTime)
    // Recomputed from the clock each beat, so a throttled background window is right at its next beat.
    // The entry is read again each beat: sign-out empties it from outside.
    tick = setInterval(() => {
      const running = currentEntry.value
      if (running) {
        elapsed.value = secondsSince(running.startTime)
        return
      }
      if (tick !== null) clearInterval(tick)
      tick = null
      elapsed.value = 0
    }, 1000)
  }

  function setRunning(entry: RunningTimer): void {
    localSwitches += 1
    shownRefused = false
    currentEntry.value = entry
    restartTick()
  }

  async function readCurrent(): Promise<void> {
    const switchesAtSend = localSwitches
    const savesAtSend = localSaves
    const afterRefusal = shownRefused
    await applyLatest(
      'timer-current',
      () => fetchRunningTimer(),
      (answer) => {
        restoreKeptEdits()
        if (switchesAtSend !== localSwitches) return
        if (!afterRefusal && (savesAtSend !== localSaves || shownLineBusy.value)) return
        shownRefused = false
        const shown = currentEntry.value
        if (shown && shown.id !== answer?.id) for (const listener of [...endedElsewhere]) listener(shown)
        currentEntry.value = answer ?? null
        restartTick()
      },
    ).catch(() => {
      // A failed read leaves the timer as it was.
    })
  }

  function fetchCurrent(): Promise<void> {
    readLatest = readCurrent
    return coalescedRead.value()
  }

  /** A change made elsewhere was announced: re-read the running timer, spaced with the other notices. */
  function fetchCurrentNoticed(): Promise<void> {
    readLatest = readCurrent
    return noticedRead.value()
  }

  /** Starts a timer in `workspaceId`: the workspace of the record it copies, or of the form it comes from. */
  async function start(workspaceId: string | null, request: TimerStartRequest = {}): Promise<TimeEntry> {
    let entry: TimeEntry
    try {
      entry = await rereadOnConflict(() => startTimer(workspaceId, request))
    } catch (error) {
      throw errorStatus(error) === 409 ? new TimerAlreadyRunningError() : error
    }
    setRunning(entry)
    return entry
  }

  /** A 409 means the timer shown here is not the service's: show the service's, then fail. */
  async function rereadOnConflict<T>(send: () => Promise<T>, onConflict: () => void = () => undefined): Promise<T> {
    try {
      return await send()
    } catch (error) {
      if (errorStatus(error) === 409) {
        shownRefused = true
        await fetchCurrent()
        onConflict()
      }
      throw error
    }
  }

  /**
   * Stops the entry the caller showed (by default the one shown now), never whichever runs at the service:
   * one stopped elsewhere, perhaps replaced by another, is refused, and the window shows the service's.
   */
  async function stop(entry: ShownEntry | null = currentEntry.value): Promise<TimeEntry> {
    if (!entry) throw new TimerStopRefusedError(false)
    let stopped: TimeEntry
    try {
      // The running entry's own workspace, which need not be the active one.
      // Behind the saves of the entry asked for before it, in its line.
      stopped = await rereadOnConflict(() => writeInLine(entryDrafts.lineKey(entry.id), () => stopTimer(entry.workspaceId, entry.id)), requestRefresh)
    } catch (error) {
      if (errorStatus(error) !== 409) throw error
      // The window shows the service's timer by now (or none): say whether another one runs.
      const running = currentEntry.value
      throw new TimerStopRefusedError(running !== null && running.id !== entry.id)
    }
    setRunning(null)
    requestRefresh()
    return stopped
  }

  async function discard(): Promise<void> {
    const entry = currentEntry.value
    if (!entry) return
    // Only while it still runs: stopped elsewhere meanwhile, it is a finished entry the user meant to keep.
    await rereadOnConflict(
      () => writeInLine(entryDrafts.lineKey(entry.id), () => deleteTimeEntry(entry.workspaceId, entry.id, { running: true })),
      requestRefresh,
    )
    // Gone: nothing the user typed into it can be stored.
    entryDrafts.drop(entry.id)
    setRunning(null)
    requestRefresh()
  }

  /**
   * Saves the user's edits of `entry` through its line, over `latest()` as it stands when the request
   * leaves; the answer updates the window's copy while the entry still runs. Null when nothing was edited.
   */
  async function saveEdits(entry: ShownEntry, latest: () => TimeEntry): Promise<TimeEntry | null> {
    localSaves += 1
    const answer = await saveEntryEdits(entry, latest)
    const running = currentEntry.value
    // Stopped or replaced meanwhile: the answer belongs to an entry that no longer runs.
    if (!answer || !running || running.id !== entry.id) return answer
    localSaves += 1
    currentEntry.value = { ...running, ...answer }
    if (answer.startTime !== running.startTime) restartTick()
    return answer
  }

  return {
    currentEntry: readonly(currentEntry),
    elapsed: readonly(elapsed),
    formattedTime,
    isRunning,
    fetchCurrent,
    fetchCurrentNoticed,
    start,
    stop,
    discard,
    saveEdits,
  }
}

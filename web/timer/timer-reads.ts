// Reads of the running timer: every notice of a change elsewhere (the stream, the shell, focus) asks for
// one. A read waits while a write of the entry shown is under way, and is made again when one landed or
// began while it was out, so the window ends with the service's state, never with one about to change. A
// read that left before this window's own start or stop, or that answers during it, is dropped: that act's
// answer is newer. After a refusal (the timer changed elsewhere) the act reads at once, over any save.
import { coalesce } from '../core/coalesce'
import { entryDrafts } from '../core/entry-drafts'
import { applyLatest } from '../core/latest-request'
import { fetchRunningTimer } from '../core/requests/time-entries'
import { lineSettled, useLineBusy } from '../core/save-line'
import { useState } from '../core/state'
import type { RunningTimer, TimeEntry } from '../core/time-entry-types'
import { restoreKeptEdits } from './restore-kept-edits'
import { useTimerState } from './timer-state'

// Notices of changes elsewhere come in bursts: the re-reads they ask for start at most this often, the
// last after the burst.
const NOTICE_SPACING_MS = 250
// Per window: who is told, just before the window lets go of it, that the entry it showed ended or was
// replaced elsewhere (the timer form, whose unsaved edits belong to that entry).
const endedElsewhere = new Set<(entry: TimeEntry) => void>()

/** Calls `listener` with the entry shown when it is found ended or replaced elsewhere, before the window shows the new state. */
export function onEndedElsewhere(listener: (entry: TimeEntry) => void): () => void {
  endedElsewhere.add(listener)
  return () => endedElsewhere.delete(listener)
}

type Landing = 'shown' | 'dropped' | 'again'

export function useTimerReads() {
  const state = useTimerState()
  const shownKey = () => (state.currentEntry.value ? entryDrafts.lineKey(state.currentEntry.value.id) : null)
  const shownLineBusy = useLineBusy(shownKey)
  const coalescedRead = useState('timer-current-reads', () => coalesce(() => readUntilShown()))
  const noticedRead = useState('timer-noticed-reads', () => coalesce(() => coalescedRead.value(), { spacingMs: NOTICE_SPACING_MS }))

  /** The service's running timer, shown: the entry shown before, gone, is handed to the listeners first. */
  function show(answer: RunningTimer): void {
    const shown = state.currentEntry.value
    if (shown && shown.id !== answer?.id) for (const listener of [...endedElsewhere]) listener(shown as TimeEntry)
    state.moveTo(answer ? { phase: 'running', entry: answer } : { phase: 'idle', entry: null })
  }

  /** Where an answer to a read sent in `sentIn` lands, now. */
  function landing(sentIn: { phase: string; entry: Readonly<{ id: string }> | null }): Landing {
    const phase = state.phase.value
    const entry = state.currentEntry.value
    if (phase === 'starting' || phase === 'stopping' || phase !== sentIn.phase || entry?.id !== sentIn.entry?.id) return 'dropped'
    // A save of the entry began or landed while the read was out.
    return shownLineBusy.value || entry !== sentIn.entry ? 'again' : 'shown'
  }

  async function readUntilShown(): Promise<void> {
    for (;;) {
      const key = shownKey()
      if (key !== null && shownLineBusy.value) await lineSettled(key)
      const sentIn = { phase: state.phase.value, entry: state.currentEntry.value }
      let landed = 'dropped' as Landing
      await applyLatest('timer-current', fetchRunningTimer, (answer) => {
        restoreKeptEdits()
        landed = landing(sentIn)
        if (landed === 'shown') show(answer)
      }).catch(() => {
        // A failed read leaves the timer as it was.
      })
      if (landed !== 'again') return
    }
  }

  /** Reads the running timer and shows it, whatever is under way: after a refusal, the entry shown is known gone. */
  async function readNow(): Promise<void> {
    await applyLatest('timer-current', fetchRunningTimer, (answer) => {
      restoreKeptEdits()
      show(answer)
    }).catch(() => {
      // A failed read leaves the timer as it was.
    })
  }

  return {
    /** Re-reads the running timer; never fails. */
    fetchCurrent: (): Promise<void> => coalescedRead.value(),
    /** A change made elsewhere was announced: re-read the running timer, spaced with the other notices. */
    fetchCurrentNoticed: (): Promise<void> => noticedRead.value(),
    readNow,
    show,
  }
}

// One line of writes per record: the only door out for a write to an existing record (an entry, a project,
// a goal, a mapping…). A record has at most one request in flight; what is asked for meanwhile waits behind
// it, in the order asked, so answers arrive in the order the writes were made and an older write can never
// land last. A save asked for while another save of the same record waits joins it: the waiting save reads
// the user's edits only when it leaves, so it carries every edit made until then. A stop takes no place in
// the entry's line: it leaves at the press, ahead of the saves under way or waiting, and the edits are stored
// into the stopped entry once the line has settled. A workspace switch and sign-out wait for the lines, for
// a while at most. Across the windows of one browser profile a record's requests take turns too (a Web Lock
// per line), so two windows' saves of it land in the order made; across devices the service decides.
import { computed, shallowRef } from 'vue'

interface WaitingSave {
  send: () => Promise<unknown>
  answer: Promise<unknown>
}

interface Line {
  /** Settles when the last write asked for has settled; never rejects. */
  tail: Promise<unknown>
  /** A save that has not left yet, which a later save joins. */
  waiting: WaitingSave | null
}

const lines = new Map<string, Line>()
// The records with a write in flight or waiting, for the screens that show it.
const busy = shallowRef<ReadonlyMap<string, number>>(new Map())

function count(key: string, change: 1 | -1): void {
  const next = new Map(busy.value)
  const now = (next.get(key) ?? 0) + change
  if (now > 0) next.set(key, now)
  else next.delete(key)
  busy.value = next
}

function lineOf(key: string): Line {
  let line = lines.get(key)
  if (!line) {
    line = { tail: Promise.resolve(), waiting: null }
    lines.set(key, line)
  }
  return line
}

/**
 * Runs `write` holding the line's lock, which the other windows of the profile take for their writes of
 * the record: it waits for theirs in flight. Where locks are missing or refused, the window's own order holds.
 */
async function inTurnAcrossWindows<T>(key: string, write: () => Promise<T>): Promise<T> {
  const locks = typeof navigator === 'undefined' ? undefined : navigator.locks
  if (!locks) return write()
  let ran = false
  try {
    return await locks.request(`larkwheel-line:${key}`, () => {
      ran = true
      return write()
    })
  } catch (error) {
    if (ran) throw error
    return write()
  }
}

function enqueue<T>(key: string, line: Line, write: () => Promise<T>): Promise<T> {
  count(key, 1)
  const answer = line.tail.then(() => inTurnAcrossWindows(key, write)).finally(() => count(key, -1))
  line.tail = answer.catch(() => undefined)
  return answer
}

/**
 * Runs `write` once every write of `key` asked for before it has settled; a later write waits for it. Its
 * answer or error reaches the caller only (the line goes on either way).
 */
export function writeInLine<T>(key: string, write: () => Promise<T>): Promise<T> {
  const line = lineOf(key)
  // A save asked for after this write must go after it, not join one waiting before it.
  line.waiting = null
  return enqueue(key, line, write)
}

/**
 * Asks for a save of `key`. `send` builds its request when the save leaves, from the edits as they stand
 * then. A save asked for while another waits joins that one (its newest `send` goes) and shares its answer.
 */
export function saveInLine<T>(key: string, send: () => Promise<T>): Promise<T> {
  const line = lineOf(key)
  if (line.waiting) {
    line.waiting.send = send
    return line.waiting.answer as Promise<T>
  }
  const waiting: WaitingSave = { send, answer: Promise.resolve() }
  waiting.answer = enqueue(key, line, () => {
    if (line.waiting === waiting) line.waiting = null
    return waiting.send()
  })
  line.waiting = waiting
  return waiting.answer as Promise<T>
}

/** Settles once every write of `key` (of every record, without one), including those asked for meanwhile, has settled. */
export async function lineSettled(key?: string): Promise<void> {
  for (;;) {
    const chosen = key === undefined ? [...lines.values()] : [lineOf(key)]
    const tails = chosen.map((line) => line.tail)
    await Promise.all(tails)
    if (chosen.every((line, i) => line.tail === tails[i]) && (key !== undefined || lines.size === chosen.length)) return
  }
}

/** How long a switch or a sign-out waits for the saves under way. */
export const WRITES_BEFORE_LEAVING_MS = 10_000

/**
 * Waits for every line before a switch or a sign-out, at most `limitMs`: a write that never answers must
 * not hold the user in place (it still goes on, in its order). Nothing to wait for when no write is under
 * way, so the switch goes on in the same turn.
 */
export function linesSettledWithin(limitMs: number): Promise<void> | undefined {
  if (busy.value.size === 0) return undefined
  let timer: ReturnType<typeof setTimeout> | undefined
  const limit = new Promise<void>((resolve) => (timer = setTimeout(resolve, limitMs)))
  return Promise.race([lineSettled(), limit]).finally(() => clearTimeout(timer))
}

/** Whether a write of `key` is in flight or waiting (reactive). */
export function useLineBusy(key: () => string | null) {
  return computed(() => {
    const current = key()
    return current !== null && busy.value.has(current)
  })
}

/** The line's key of one record: its kind and id (and whatever else tells it apart). */
export function recordKey(kind: string, ...id: readonly string[]): string {
  return [kind, ...id].map(encodeURIComponent).join(':')
}

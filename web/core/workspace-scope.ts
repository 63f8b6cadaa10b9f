// A page shows and changes the data of one workspace: the active one. Everything it loads is keyed by
// that workspace (and by the page's own choice: period, view, member, record), is dropped the moment
// either changes, and a write goes to the workspace its data came from. An answer that arrives after
// the user moved on (another workspace, another choice, sign-out) changes nothing on screen.
import { readonly, ref, shallowRef, watch, type Ref } from 'vue'
import { useActiveWorkspaceId } from './active-workspace'
import { errorMessage } from './api'
import { beginRequest } from './latest-request'

export interface WorkspaceTicket {
  /** The workspace that was active when the ticket was taken; requests send it as X-Workspace-Id. */
  readonly workspaceId: string | null
  /** Whether that workspace is still the active one, so that the answer may change what is shown. */
  stillActive(): boolean
}

/** Pins the active workspace for one request: its answer applies only while that workspace stays active. */
export function workspaceTicket(): WorkspaceTicket {
  const active = useActiveWorkspaceId()
  const workspaceId = active.value
  return { workspaceId, stillActive: () => active.value === workspaceId }
}

/**
 * Sends a write for the workspace whose data is on screen (`workspaceId`, from the loaded data) and hands
 * its answer to `apply` only while that workspace is still active. A failure reaches the caller, so that
 * it can say so; it is not hidden by a switch.
 */
export async function writeForWorkspace<T>(
  workspaceId: string | null,
  send: (workspaceId: string | null) => Promise<T>,
  apply?: (answer: T) => void,
): Promise<{ answer: T; applied: boolean }> {
  const active = useActiveWorkspaceId()
  const answer = await send(workspaceId)
  const applied = active.value === workspaceId
  if (applied) apply?.(answer)
  return { answer, applied }
}

/**
 * The active workspace, for a write that adds data to the page's own workspace (a new timer, a new entry)
 * rather than changing data already on screen. Null while none is chosen, which the request layer refuses.
 */
export function activeWorkspaceForWrite(): string | null {
  return useActiveWorkspaceId().value
}

export interface ScopedLoadOptions<T, K> {
  /** The kind of request, for "newest answer wins"; give each mounted user its own (instanceKind). */
  kind: string
  /** The page's own choice besides the workspace; a change reloads. Return null to load nothing (yet). */
  key: () => K | null
  load: (key: K, ticket: WorkspaceTicket) => Promise<T>
  /** What a failure says when the service gave no message of its own. */
  failure?: string
}

export interface ScopedLoad<T> {
  /** The data of the current choice; null while it loads and after a failure. */
  data: Readonly<Ref<T | null>>
  loading: Readonly<Ref<boolean>>
  /** Why the last load failed (the service's message where there was one), or null. */
  error: Readonly<Ref<string | null>>
  /** The workspace the shown data belongs to: what a write of that data must name. */
  workspaceId: Readonly<Ref<string | null>>
  reload(): Promise<void>
  /**
   * Loads the shown choice again and swaps the answer in, keeping the data on screen meanwhile (no
   * placeholder). A failure keeps what is shown; an answer overtaken by another choice, a switch, a newer
   * refresh or a local change (`update`) is dropped.
   */
  refresh(): Promise<void>
  /** Replaces the shown data after a write, only while it still belongs to the active workspace. */
  update(change: (data: T) => T): void
}

/**
 * Loads data for the active workspace and the page's choice, and again whenever either changes. The
 * previous choice's data is dropped at once, so the page shows its placeholder, never stale figures.
 * Call from a component's setup (or an effect scope): the watcher lives as long as it does.
 */
export function useScopedLoad<T, K>(options: ScopedLoadOptions<T, K>): ScopedLoad<T> {
  const active = useActiveWorkspaceId()
  const data = shallowRef<T | null>(null)
  const loading = ref(false)
  const error = ref<string | null>(null)
  const workspaceId = ref<string | null>(null)
  // The choice the shown data answers, and a count of what replaced the data since (loads, local changes).
  let shownKey: K | null = null
  let changes = 0

  async function run(key: K | null): Promise<void> {
    const isNewest = beginRequest(options.kind)
    const ticket = workspaceTicket()
    changes += 1
    shownKey = null
    data.value = null
    error.value = null
    workspaceId.value = null
    if (key === null || ticket.workspaceId === null) {
      loading.value = false
      return
    }
    loading.value = true
    try {
      const answer = await options.load(key, ticket)
      if (!isNewest() || !ticket.stillActive()) return
      data.value = answer
      workspaceId.value = ticket.workspaceId
      shownKey = key
    } catch (failure) {
      if (!isNewest() || !ticket.stillActive()) return
      error.value = errorMessage(failure) ?? options.failure ?? 'Failed to load'
    }
    loading.value = false
  }

  watch(
    () => [active.value, options.key()] as const,
    ([, key], previous) => {
      if (previous && previous[0] === active.value && sameKey(previous[1], key)) return
      void run(key)
    },
    { immediate: true, deep: true },
  )

  return {
    data: readonly(data) as Readonly<Ref<T | null>>,
    loading: readonly(loading),
    error: readonly(error),
    workspaceId: readonly(workspaceId),
    reload: () => run(options.key()),
    async refresh() {
      const key = shownKey
      if (data.value === null || key === null) return
      const isNewest = beginRequest(`${options.kind}:refresh`)
      const shownWorkspace = workspaceId.value
      const ticket: WorkspaceTicket = { workspaceId: shownWorkspace, stillActive: () => active.value === shownWorkspace }
      const changesAtSend = changes
      let answer: T
      try {
        answer = await options.load(key, ticket)
      } catch {
        // What is shown still answers the current choice; the next load brings it up to date.
        return
      }
      if (isNewest() && ticket.stillActive() && changes === changesAtSend) data.value = answer
    },
    update(change) {
      if (data.value === null || workspaceId.value !== active.value) return
      // A refresh sent before this change would undo it.
      changes += 1
      data.value = change(data.value)
    },
  }
}

function sameKey(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b)
}

/** Calls `onSwitch` whenever the active workspace changes (not at start): for state a page keeps itself. */
export function onWorkspaceSwitch(onSwitch: (workspaceId: string | null, previous: string | null) => void): void {
  const active = useActiveWorkspaceId()
  watch(active, (id, previous) => {
    if (id !== previous) onSwitch(id, previous)
  })
}

/**
 * For a form or dialog a switch closes (`onSwitch`): `begin()` before a write answers a check that no switch
 * came since, so that the write's end closes or empties only what it was sent from, never the one the
 * user opened afterwards in the new workspace. Call from setup.
 */
export function useSwitchClosing(onSwitch: () => void): { begin(): () => boolean } {
  let switches = 0
  onWorkspaceSwitch(() => {
    switches += 1
    onSwitch()
  })
  return {
    begin() {
      const at = switches
      return () => switches === at
    },
  }
}

// A per-window list of named records with the five operations projects and tags share. The list belongs
// to one workspace: a load for another one drops it at once, an answer that arrives after a switch is
// ignored, and a write goes to the workspace the caller's data came from.
import { readonly } from 'vue'
import { apiFetch, errorMessage } from '../api'
import { applyLatest } from '../latest-request'
import { useState } from '../state'
import { workspaceTicket, writeForWorkspace } from '../workspace-scope'

function byName<T extends { name: string }>(a: T, b: T): number {
  return a.name.localeCompare(b.name)
}

/** The path of one record of the list at `basePath`. */
export const namedItemPath = (basePath: string) => (id: string) => `${basePath}/${encodeURIComponent(id)}`

function namedList<T extends { id: string; name: string }, Body extends object>(slot: string, basePath: string) {
  const items = useState<T[]>(slot, () => [])
  // Shared per window like the list, so that readers can tell a list that is loading or failed from an empty one.
  const loading = useState(`${slot}-loading`, () => false)
  const failed = useState(`${slot}-failed`, () => false)
  /** Why the last load failed: the service's message where it gave one. */
  const error = useState<string | null>(`${slot}-error`, () => null)
  /** The workspace the list was loaded for. */
  const listWorkspaceId = useState<string | null>(`${slot}-workspace`, () => null)
  const itemPath = namedItemPath(basePath)

  async function fetch(): Promise<void> {
    const ticket = workspaceTicket()
    if (listWorkspaceId.value !== ticket.workspaceId) {
      items.value = []
      listWorkspaceId.value = null
    }
    loading.value = true
    await applyLatest(
      slot,
      async () => {
        try {
          return { items: (await apiFetch<T[]>(basePath, { workspaceId: ticket.workspaceId })) ?? [], error: null }
        } catch (failure) {
          return { items: [] as T[], error: errorMessage(failure) ?? 'Failed to load' }
        }
      },
      (answer) => {
        // The workspace changed under this load (a switch, or the choice repaired at start): load again for it.
        if (!ticket.stillActive()) return void fetch()
        items.value = answer.items
        failed.value = answer.error !== null
        error.value = answer.error
        listWorkspaceId.value = ticket.workspaceId
        loading.value = false
      },
    )
  }

  function fetchOne(id: string, workspaceId?: string | null): Promise<T> {
    return apiFetch<T>(itemPath(id), { workspaceId })
  }

  /** The list of another workspace, read without touching this window's list. */
  async function listIn(workspaceId: string): Promise<T[]> {
    return (await apiFetch<T[]>(basePath, { workspaceId })) ?? []
  }

  /**
   * A change sent to `workspaceId` (the workspace of the data on screen), applied to the list only while
   * the list and the active workspace are still that one.
   */
  async function write<R>(workspaceId: string | null, send: (workspaceId: string | null) => Promise<R>, apply: (answer: R) => void): Promise<R> {
    const { answer } = await writeForWorkspace(workspaceId, send, (answer) => {
      // A list not loaded yet (or being loaded for the target) takes the change; the load replaces it anyway.
      if (listWorkspaceId.value === null || listWorkspaceId.value === workspaceId) apply(answer)
      // A load sent before this change may answer after it with the older list: a newer load supersedes it.
      if (loading.value) void fetch()
    })
    return answer
  }

  function create(body: Body, workspaceId: string | null): Promise<T> {
    return write(
      workspaceId,
      (target) => apiFetch<T>(basePath, { method: 'POST', body: { ...body }, workspaceId: target }),
      (created) => (items.value = [...items.value, created].sort(byName)),
    )
  }

  /** Changes the fields `body` names; the rest stay as stored. */
  function update(id: string, body: Partial<Body>, workspaceId: string | null): Promise<T> {
    return write(
      workspaceId,
      (target) => apiFetch<T>(itemPath(id), { method: 'PUT', body: { ...body }, workspaceId: target }),
      (updated) => (items.value = items.value.map((item) => (item.id === id ? updated : item))),
    )
  }

  async function remove(id: string, workspaceId: string | null): Promise<void> {
    await write(
      workspaceId,
      (target) => apiFetch(itemPath(id), { method: 'DELETE', workspaceId: target }),
      () => (items.value = items.value.filter((item) => item.id !== id)),
    )
  }

  return {
    reads: {
      items: readonly(items),
      loading: readonly(loading),
      failed: readonly(failed),
      error: readonly(error),
      workspaceId: readonly(listWorkspaceId),
      itemPath,
      fetch,
      fetchOne,
      listIn,
      create,
    },
    writes: { update, remove },
  }
}

export function useNamedList<T extends { id: string; name: string }, Body extends object>(slot: string, basePath: string) {
  return namedList<T, Body>(slot, basePath).reads
}

/** The changes of records already stored: for their lines only (web/core/lines), which order them. */
export function namedListWrites<T extends { id: string; name: string }, Body extends object>(slot: string, basePath: string) {
  return namedList<T, Body>(slot, basePath).writes
}

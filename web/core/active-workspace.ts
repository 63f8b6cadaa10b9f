// The active workspace id: a per-window slot that starts from the cookie and writes every change back.
import { effectScope, watch, type Ref } from 'vue'
import { readCookie, removeCookie, writeCookie } from './cookies'
import { useState } from './state'

export const ACTIVE_WORKSPACE_COOKIE = 'active-workspace-id'

let watched: Ref<string | null> | null = null

export function useActiveWorkspaceId(): Ref<string | null> {
  const slot = useState<string | null>('active-workspace-id', () => readCookie(ACTIVE_WORKSPACE_COOKIE))
  if (watched !== slot) {
    watched = slot
    // A detached scope: the watcher lives for the window, not for the component that happened to ask first.
    effectScope(true).run(() =>
      watch(slot, (id) => (id === null ? removeCookie(ACTIVE_WORKSPACE_COOKIE) : writeCookie(ACTIVE_WORKSPACE_COOKIE, id)), {
        flush: 'sync',
      }),
    )
  }
  return slot
}

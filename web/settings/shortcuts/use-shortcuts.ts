// The window's shortcut bindings: read from local storage once, written whole after each change.
import { computed, readonly } from 'vue'
import { useState } from '@/core/state'
import { loadBindings, serializeBindings, SHORTCUT_TABLE, SHORTCUTS_STORAGE_KEY, type ShortcutDefinition } from './shortcut-table'

function readStored(): string | null {
  try {
    return localStorage.getItem(SHORTCUTS_STORAGE_KEY)
  } catch {
    return null
  }
}

export function useShortcuts() {
  const bindings = useState<ShortcutDefinition[]>('shortcut-bindings', () => loadBindings(readStored()))

  function save(): void {
    try {
      localStorage.setItem(SHORTCUTS_STORAGE_KEY, serializeBindings(bindings.value))
    } catch {
      // Storage refused (private mode, quota): the bindings still hold for this page.
    }
  }

  function update(id: string, key: string): void {
    const entry = bindings.value.find((item) => item.id === id)
    if (!entry) return
    entry.key = key
    save()
  }

  function reset(): void {
    bindings.value = SHORTCUT_TABLE.map((entry) => ({ ...entry }))
    save()
  }

  const getKey = (id: string) => bindings.value.find((item) => item.id === id)?.key ?? ''
  const getDefaultKey = (id: string) => SHORTCUT_TABLE.find((item) => item.id === id)?.key ?? ''

  return {
    shortcuts: readonly(bindings),
    appShortcuts: computed(() => bindings.value.filter((item) => !item.global)),
    globalShortcuts: computed(() => bindings.value.filter((item) => item.global)),
    defaultShortcuts: SHORTCUT_TABLE,
    update,
    reset,
    getKey,
    getDefaultKey,
  }
}

// The window's shortcut bindings: read from local storage once, written whole after each change.
import { computed, readonly } from 'vue'
import { readPreference, writePreference } from '@/core/kept-preferences'
import { useState } from '@/core/state'
import { loadBindings, serializeBindings, SHORTCUT_TABLE, SHORTCUTS_STORAGE_KEY, type ShortcutDefinition } from './shortcut-table'

export function useShortcuts() {
  const bindings = useState<ShortcutDefinition[]>('shortcut-bindings', () => loadBindings(readPreference(SHORTCUTS_STORAGE_KEY)))

  function save(): void {
    writePreference(SHORTCUTS_STORAGE_KEY, serializeBindings(bindings.value))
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

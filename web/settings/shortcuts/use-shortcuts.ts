// The window's shortcut bindings: read from local storage once, written whole after each change.
import { computed, readonly } from 'vue'
import { readPreference, writePreference } from '@/core/kept-preferences'
import { useState } from '@/core/state'
import { alreadyUsedBy, bindingHolding, loadBindings, serializeBindings, SHORTCUT_TABLE, SHORTCUTS_STORAGE_KEY, type ShortcutDefinition } from './shortcut-table'

export function useShortcuts() {
  const bindings = useState<ShortcutDefinition[]>('shortcut-bindings', () => loadBindings(readPreference(SHORTCUTS_STORAGE_KEY)))

  function save(): void {
    writePreference(SHORTCUTS_STORAGE_KEY, serializeBindings(bindings.value))
  }

  /** Binds `key` to the action `id`; a key another action holds is refused, with the reason answered. */
  function update(id: string, key: string): string | null {
    const entry = bindings.value.find((item) => item.id === id)
    if (!entry) return null
    const holder = bindingHolding(bindings.value, id, key)
    if (holder) return alreadyUsedBy(holder)
    entry.key = key
    save()
    return null
  }

  /** Why `key` cannot be bound to `id`, or null when it can. */
  function refusal(id: string, key: string): string | null {
    const holder = bindingHolding(bindings.value, id, key)
    return holder ? alreadyUsedBy(holder) : null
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
    refusal,
    reset,
    getKey,
    getDefaultKey,
  }
}

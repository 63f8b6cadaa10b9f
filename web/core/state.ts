// Per-window shared state: one ref per key, created on first use and kept for the page's life.
import { ref, type Ref } from 'vue'

interface Slot {
  ref: Ref<unknown>
  init: () => unknown
}

const slots = new Map<string, Slot>()

export function useState<T>(key: string, init: () => T): Ref<T> {
  let slot = slots.get(key)
  if (!slot) {
    slot = { ref: ref(init()), init }
    slots.set(key, slot)
  }
  return slot.ref as Ref<T>
}

/** Puts the named slots back to their initial values (those never used stay absent). */
export function resetState(keys: readonly string[]): void {
  for (const key of keys) {
    const slot = slots.get(key)
    if (slot) slot.ref.value = slot.init()
  }
}

/** Puts every slot whose key begins with `prefix` back to its initial value. */
export function resetStateWithPrefix(prefix: string): void {
  resetState([...slots.keys()].filter((key) => key.startsWith(prefix)))
}

/** Drops every slot: a fresh page load, for tests. */
export function resetAllState(): void {
  slots.clear()
}

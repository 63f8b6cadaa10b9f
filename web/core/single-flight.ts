// One action in flight: a second click or Enter while the first request runs does nothing.
import { readonly, ref } from 'vue'

export function useSingleFlight() {
  const running = ref(new Set<string>())

  /** Runs `action` unless one with the same key is still under way; answers undefined when skipped. */
  async function run<T>(action: () => Promise<T>, key = ''): Promise<T | undefined> {
    if (running.value.has(key)) return undefined
    running.value = new Set(running.value).add(key)
    try {
      return await action()
    } finally {
      const next = new Set(running.value)
      next.delete(key)
      running.value = next
    }
  }

  return { running: readonly(running), isRunning: (key = '') => running.value.has(key), run }
}

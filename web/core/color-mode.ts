// The colour-mode preference ("light", "dark" or "system") and the class it puts on <html>.
// The page's inline start-up script applies the same rule before the first paint.
import { computed, ref, type Ref } from 'vue'
import { readPreference, writePreference } from './kept-preferences'

export type ColorModePreference = 'light' | 'dark' | 'system'

export const COLOR_MODE_KEY = 'nuxt-color-mode'
const cycle: Record<string, ColorModePreference> = { light: 'dark', dark: 'system', system: 'light' }

let preference: Ref<string> | null = null
let media: MediaQueryList | null = null

function systemMode(): 'light' | 'dark' {
  if (typeof window.matchMedia !== 'function') return 'light'
  return window.matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light'
}

export function resolveMode(value: string): 'light' | 'dark' {
  if (value === 'light' || value === 'dark') return value
  return systemMode()
}

function apply(value: string): void {
  const mode = resolveMode(value)
  const root = document.documentElement
  root.classList.remove(mode === 'dark' ? 'light' : 'dark')
  root.classList.add(mode)
}

export function useColorMode() {
  if (!preference) {
    preference = ref(readPreference(COLOR_MODE_KEY) ?? 'system')
    const current = preference
    if (typeof window.matchMedia === 'function') {
      media = window.matchMedia('(prefers-color-scheme: dark)')
      media.addEventListener?.('change', () => current.value === 'system' && apply('system'))
    }
    apply(current.value)
  }
  const slot = preference

  function set(value: ColorModePreference): void {
    slot.value = value
    writePreference(COLOR_MODE_KEY, value)
    apply(value)
  }

  /** light → dark → system → light; anything unknown goes to light. */
  function next(): void {
    set(cycle[slot.value] ?? 'light')
  }

  return { preference: computed(() => slot.value), mode: computed(() => resolveMode(slot.value)), set, next }
}

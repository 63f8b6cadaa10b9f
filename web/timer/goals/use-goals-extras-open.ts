// Whether the list of further goals is open, remembered in local storage across visits.
import { readonly, ref } from 'vue'

const STORAGE_KEY = 'timer-goals-extras-open'

export function useGoalsExtrasOpen() {
  const open = ref(localStorage.getItem(STORAGE_KEY) === 'true')

  function toggle(): void {
    open.value = !open.value
    localStorage.setItem(STORAGE_KEY, String(open.value))
  }

  return { open: readonly(open), toggle }
}

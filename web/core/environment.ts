// Where the page runs: inside the desktop shell or a browser, and on which platform.
import { computed, ref, type ComputedRef } from 'vue'
import { invoke, isDesktopShell } from './shell'

const platform = ref<string | null>(null)
let platformAsked = false

/** Asks the shell once per page load; until it answers the page takes no platform. */
function shellPlatform(): typeof platform {
  if (!platformAsked && isDesktopShell()) {
    platformAsked = true
    invoke<string>('plugin:os|platform')
      .then((name) => {
        platform.value = typeof name === 'string' ? name : null
      })
      .catch(() => undefined)
  }
  return platform
}

export function useIsMac(): ComputedRef<boolean> {
  const name = shellPlatform()
  return computed(() => isDesktopShell() && name.value === 'macos')
}

export function useIsWindows(): ComputedRef<boolean> {
  const name = shellPlatform()
  return computed(() => isDesktopShell() && name.value === 'windows')
}

// Keeps the installed desktop app up to date: the shell checks the signed feed and installs; this
// side decides when to check and tells the user. Outside the shell nothing here does anything.
import { readonly, ref, type Plugin } from 'vue'
import { invoke, isDesktopShell } from '@/core/shell'
import { useState } from '@/core/state'
import { showToast } from '@/core/ui/toast'

export const CHECK_INTERVAL_MS = 21_600_000

export interface Update {
  version: string
  downloadAndInstall(): Promise<void>
}

async function checkShell(): Promise<Update | null> {
  const found = await invoke<{ version: string } | null>('plugin:updater|check')
  if (!found) return null
  return {
    version: found.version,
    downloadAndInstall: () => invoke('plugin:updater|download_and_install', { version: found.version }),
  }
}

let installing = false

async function install(update: Update): Promise<void> {
  // One install at a time: a second click would replace the folder the first one just put in place.
  if (installing) return
  installing = true
  showToast({ title: `Downloading v${update.version}\u2026`, color: 'primary' })
  try {
    await update.downloadAndInstall()
    await invoke('plugin:process|restart')
  } catch (error) {
    console.error('Update install failed', error)
    showToast({ title: 'Update failed', color: 'error' })
  } finally {
    installing = false
  }
}

export function useUpdater() {
  const lastAnnounced = useState<string | null>('updater-last-announced', () => null)
  const checking = ref(false)

  async function checkForUpdate({ silent = false }: { silent?: boolean } = {}): Promise<void> {
    if (!isDesktopShell()) return
    checking.value = true
    try {
      const update = await checkShell()
      if (!update) {
        lastAnnounced.value = null
        if (!silent) showToast({ title: 'You are on the latest version', color: 'primary' })
        return
      }
      if (silent && update.version === lastAnnounced.value) return
      lastAnnounced.value = update.version
      showToast({
        title: `Update available: v${update.version}`,
        description: 'A new version is ready to install.',
        color: 'primary',
        sticky: true,
        action: { label: 'Update now', onClick: () => void install(update) },
      })
    } catch (error) {
      console.error('Update check failed', error)
      if (!silent) showToast({ title: 'Update check failed', color: 'error' })
    } finally {
      checking.value = false
    }
  }

  return { checkForUpdate, checking: readonly(checking) }
}

/** Silent checks in the main window: at start, every six hours, and on coming back after six hours. */
export const updaterPlugin: Plugin = {
  install() {
    if (!isDesktopShell() || window.location.pathname.startsWith('/widget')) return
    const { checkForUpdate } = useUpdater()
    let lastCheck = 0
    const check = () => {
      lastCheck = Date.now()
      void checkForUpdate({ silent: true })
    }
    check()
    setInterval(check, CHECK_INTERVAL_MS)
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible' && Date.now() - lastCheck >= CHECK_INTERVAL_MS) check()
    })
  },
}

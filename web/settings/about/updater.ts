// Keeps the installed desktop app up to date: the shell checks the signed feed and installs; this
// side decides when to check and tells the user. Outside the shell, and in a build that has no
// update feed, nothing here does anything.
import { readonly, ref, type App, type Plugin } from 'vue'
import { beginRequest } from '@/core/latest-request'
import { hasCapability, invoke, isDesktopShell } from '@/core/shell'
import { useState } from '@/core/state'
import { dismissToast, showToast } from '@/core/ui/toast'

export const CHECK_INTERVAL_MS = 21_600_000

export interface Update {
  version: string
  downloadAndInstall(): Promise<void>
}

/** Whether this build can update itself: the shell says so when it has a feed and a key. */
export function updatesConfigured(): boolean {
  return isDesktopShell() && hasCapability('updates')
}

async function checkShell(): Promise<Update | null> {
  const found = await invoke<{ version: string } | null>('plugin:updater|check')
  if (!found) return null
  return {
    version: found.version,
    // The shell refuses the install when this version is no longer the one it has on offer.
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

/** One announcement per version: a check by hand shows it again rather than stacking another. */
const announcementId = (version: string) => `update-available-${version}`

export function useUpdater() {
  const lastAnnounced = useState<string | null>('updater-last-announced', () => null)
  const checking = ref(false)

  /** The announced offer is gone: its toast goes with it, and it is announced again if it comes back. */
  function withdrawAnnouncement() {
    if (lastAnnounced.value !== null) dismissToast(announcementId(lastAnnounced.value))
    lastAnnounced.value = null
  }

  function announce(update: Update) {
    if (lastAnnounced.value !== update.version) withdrawAnnouncement()
    lastAnnounced.value = update.version
    showToast({
      id: announcementId(update.version),
      title: `Update available: v${update.version}`,
      description: 'A new version is ready to install.',
      color: 'primary',
      sticky: true,
      action: { label: 'Update now', onClick: () => void install(update) },
    })
  }

  async function checkForUpdate({ silent = false }: { silent?: boolean } = {}): Promise<void> {
    if (!updatesConfigured()) return
    checking.value = true
    // The shell keeps the newest check's offer; an older check answering late says nothing.
    const isNewest = beginRequest('update-check')
    try {
      const update = await checkShell()
      if (!isNewest()) return
      if (!update) {
        withdrawAnnouncement()
        if (!silent) showToast({ title: 'You are on the latest version', color: 'primary' })
        return
      }
      if (silent && update.version === lastAnnounced.value) return
      announce(update)
    } catch (error) {
      console.error('Update check failed', error)
      // The shell drops its offer on a failed check, so the announced one can no longer install.
      if (isNewest()) withdrawAnnouncement()
      if (!silent) showToast({ title: 'Update check failed', color: 'error' })
    } finally {
      checking.value = false
    }
  }

  return { checkForUpdate, checking: readonly(checking) }
}

/** Runs `started` right after `app` mounts: a toast shown before its toaster is on screen is lost. */
function whenMounted(app: App, started: () => void): void {
  const mount = app.mount
  app.mount = (...args: Parameters<App['mount']>) => {
    const root = mount(...args)
    started()
    return root
  }
}

/** Silent checks in the main window: at start, every six hours, and on coming back after six hours. */
export const updaterPlugin: Plugin = {
  install(app: App) {
    if (!updatesConfigured() || window.location.pathname.startsWith('/widget')) return
    const { checkForUpdate } = useUpdater()
    let lastCheck = 0
    const check = () => {
      lastCheck = Date.now()
      void checkForUpdate({ silent: true })
    }
    whenMounted(app, () => {
      check()
      setInterval(check, CHECK_INTERVAL_MS)
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible' && Date.now() - lastCheck >= CHECK_INTERVAL_MS) check()
      })
    })
  },
}

// The user's preferences, read synchronously from local storage. The web view writes local storage
// to disk a second or two after a change, so a shell ended hard lost the last ones: inside the shell
// each change also goes to the shell's store, on disk once the shell answers, and a page start first
// copies the stored values back into local storage.
import { invoke, isDesktopShell } from './shell'

const STORE = 'preferences.json'

function openStore(): Promise<number> {
  // Auto-save: each change is on disk once the shell answers it.
  return invoke<number>('plugin:store|load', { path: STORE, options: { autoSave: true } })
}

export function readPreference(key: string): string | null {
  try {
    return localStorage.getItem(key)
  } catch {
    return null
  }
}

export function writePreference(key: string, value: string): void {
  try {
    localStorage.setItem(key, value)
  } catch {
    // Storage refused (private mode, quota): the preference still holds for this page.
  }
  if (!isDesktopShell()) return
  // Calls reach the shell in the order they are made: the last change is the one kept.
  openStore()
    .then((rid) => invoke('plugin:store|set', { rid, key, value }))
    .catch(() => {
      // Local storage still has it, minus the last moments before a hard end.
    })
}

/** Inside the shell: the stored preferences back into local storage, before anything reads them. */
export async function restorePreferences(): Promise<void> {
  if (!isDesktopShell()) return
  try {
    const entries = await invoke<[string, unknown][]>('plugin:store|entries', { rid: await openStore() })
    for (const [key, value] of entries) if (typeof value === 'string') localStorage.setItem(key, value)
  } catch {
    // No store or no storage: local storage's own values stand.
  }
}

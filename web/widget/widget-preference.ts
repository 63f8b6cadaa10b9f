// Whether the widget is shown at start: "widgetEnabled" in the shell's "settings.json"; absent means yes.
import { invoke } from '../core/shell'

const STORE = 'settings.json'
const KEY = 'widgetEnabled'

function openStore(): Promise<number> {
  // Auto-save: each change is on disk once the shell answers it.
  return invoke<number>('plugin:store|load', { path: STORE, options: { autoSave: true } })
}

export async function loadPreference(): Promise<boolean> {
  try {
    const rid = await openStore()
    const [value] = await invoke<[unknown, boolean]>('plugin:store|get', { rid, key: KEY })
    return value !== false
  } catch {
    return true
  }
}

export async function storePreference(enabled: boolean): Promise<void> {
  try {
    const rid = await openStore()
    await invoke('plugin:store|set', { rid, key: KEY, value: enabled })
  } catch {
    // The choice holds for this run; the next start falls back to showing the widget.
  }
}

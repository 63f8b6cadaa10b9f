// Whether the widget is shown at start: "widgetEnabled" in the shell's "settings.json"; absent means yes.
import { invoke } from '../core/shell'

const STORE = 'settings.json'
const KEY = 'widgetEnabled'

function openStore(): Promise<number> {
  return invoke<number>('plugin:store|load', { path: STORE })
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

/** Written through at once, so the choice survives a crash as well as a restart. */
export async function storePreference(enabled: boolean): Promise<void> {
  try {
    const rid = await openStore()
    await invoke('plugin:store|set', { rid, key: KEY, value: enabled })
    await invoke('plugin:store|save', { rid })
  } catch {
    // The choice holds for this run; the next start falls back to showing the widget.
  }
}

// System-wide shortcuts, registered with the shell from the main window; a key the shell refuses is
// kept with its reason so that its settings row can say why it does not work.
import { readonly, watch } from 'vue'
import { invoke, isDesktopShell, listen, windowLabel, type Unlisten } from '@/core/shell'
import { useState } from '@/core/state'
import { useShortcutActions } from './shortcut-actions'
import { shortcutsMatch } from './shortcut-keys'
import { useShortcuts } from './use-shortcuts'

interface GlobalShortcutEvent {
  shortcut: string
  state: 'Pressed' | 'Released'
}

const MAIN_WINDOW = 'main'

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error)
}

/** The refusals of the last registration, by shortcut id; shared with the settings rows. */
export function useGlobalShortcutFailures() {
  return readonly(useState<Record<string, string>>('global-shortcut-failures', () => ({})))
}

async function toggleMainWindow(): Promise<void> {
  const label = { label: MAIN_WINDOW }
  const [visible, focused, minimized] = await Promise.all([
    invoke<boolean>('plugin:window|is_visible', label),
    invoke<boolean>('plugin:window|is_focused', label),
    invoke<boolean>('plugin:window|is_minimized', label),
  ])
  if (visible && focused && !minimized) {
    await invoke('plugin:window|hide', label)
    return
  }
  if (minimized) await invoke('plugin:window|unminimize', label)
  await invoke('plugin:window|show', label)
  await invoke('plugin:window|set_focus', label)
}

export function useGlobalShortcuts() {
  const { globalShortcuts } = useShortcuts()
  const failures = useState<Record<string, string>>('global-shortcut-failures', () => ({}))
  const actions = useShortcutActions()
  const active = isDesktopShell() && windowLabel() === MAIN_WINDOW
  let stopWatching: (() => void) | null = null
  let unlisten: Unlisten | null = null
  let registering = Promise.resolve()

  const run: Record<string, () => Promise<void>> = {
    'global-toggle-app': () => toggleMainWindow().catch(() => undefined),
    'global-start-stop': () => actions.startStop(true),
    'global-continue': () => actions.continueEntry(false),
    'global-continue-stop': () => actions.continueStop(false),
  }

  function onShortcut(payload: GlobalShortcutEvent | null): void {
    if (payload?.state !== 'Pressed') return
    const entry = globalShortcuts.value.find((item) => item.key !== '' && shortcutsMatch(item.key, payload.shortcut))
    if (entry) void run[entry.id]?.()
  }

  async function registerAll(): Promise<void> {
    const entries = globalShortcuts.value.filter((item) => item.key !== '')
    const refused: Record<string, string> = {}
    if (entries.length > 0) {
      await invoke('plugin:global-shortcut|unregister_all').catch(() => undefined)
      for (const entry of entries) {
        try {
          await invoke('plugin:global-shortcut|register', { shortcut: entry.key })
        } catch (error) {
          console.error(`[global-shortcuts] Failed to register "${entry.key}":`, error)
          refused[entry.id] = errorText(error)
        }
      }
    }
    failures.value = refused
  }

  // One registration at a time: a quick second edit waits for the first to finish.
  function scheduleRegistration(): Promise<void> {
    registering = registering.then(registerAll)
    return registering
  }

  async function registerShortcuts(): Promise<void> {
    if (!active) return
    if (!unlisten) unlisten = await listen<GlobalShortcutEvent>('global-shortcut', (event) => onShortcut(event.payload))
    stopWatching ??= watch(globalShortcuts, () => void scheduleRegistration(), { deep: true })
    await scheduleRegistration()
  }

  async function cleanup(): Promise<void> {
    if (!active) return
    stopWatching?.()
    stopWatching = null
    unlisten?.()
    unlisten = null
    await registering
    await invoke('plugin:global-shortcut|unregister_all').catch(() => undefined)
  }

  return { registerShortcuts, cleanup }
}

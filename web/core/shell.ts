// The one door to the desktop shell. Outside the shell every call reports "not in shell".
export interface ShellEvent<T = unknown> {
  event: string
  payload: T
}

export type Unlisten = () => void

interface ShellGlobal {
  label: string
  capabilities: string[]
  apiBase?: string
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>
  listen(event: string, handler: (event: ShellEvent) => void): Promise<Unlisten>
  emit(event: string, payload?: unknown): Promise<void>
  emitTo(target: string, event: string, payload?: unknown): Promise<void>
}

declare global {
  interface Window {
    __LARKWHEEL__?: ShellGlobal
  }
}

function shell(): ShellGlobal {
  const bridge = typeof window === 'undefined' ? undefined : window.__LARKWHEEL__
  if (!bridge) throw new Error('not running in the desktop shell')
  return bridge
}

export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && window.__LARKWHEEL__ !== undefined
}

export function windowLabel(): string | null {
  return isDesktopShell() ? shell().label : null
}

/** A browser tab or the shell's main window: where the user works, unlike the tiny widget panel. */
export function isPrimaryWindow(): boolean {
  const label = windowLabel()
  return label === null || label === 'main'
}

export function hasCapability(name: string): boolean {
  return isDesktopShell() && shell().capabilities.includes(name)
}

/** The API base the shell was told to use at start, if any. */
export function shellApiBase(): string | undefined {
  return isDesktopShell() ? shell().apiBase : undefined
}

export function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  return shell().invoke(command, args) as Promise<T>
}

export function listen<T = unknown>(event: string, handler: (event: ShellEvent<T>) => void): Promise<Unlisten> {
  return shell().listen(event, handler as (event: ShellEvent) => void)
}

export function emit(event: string, payload: unknown = null): Promise<void> {
  return shell().emit(event, payload)
}

export function emitTo(target: string, event: string, payload: unknown = null): Promise<void> {
  return shell().emitTo(target, event, payload)
}

/** Marks an element whose own background drags the window inside the shell (its buttons stay buttons). */
export const DRAG_REGION_ATTRIBUTE = 'data-shell-drag-region'

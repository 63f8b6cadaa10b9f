// A stand-in for the desktop shell's injected bridge, for tests: records every call and
// answers commands from a table.
import type { ShellEvent, Unlisten } from '../shell'

export type CommandHandler = (args: Record<string, unknown> | undefined) => unknown

export interface FakeShell {
  invocations: Array<{ command: string; args: Record<string, unknown> | undefined }>
  emitted: Array<{ target: string | null; event: string; payload: unknown }>
  /** Delivers an event to the page's listeners, as the shell would. */
  deliver(event: string, payload: unknown): void
  uninstall(): void
}

export interface FakeShellOptions {
  label?: string
  capabilities?: string[]
  apiBase?: string
  commands?: Record<string, CommandHandler>
}

export function installFakeShell(options: FakeShellOptions = {}): FakeShell {
  const listeners = new Map<string, Set<(event: ShellEvent) => void>>()
  const fake: FakeShell = {
    invocations: [],
    emitted: [],
    deliver(event, payload) {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload })
    },
    uninstall() {
      delete window.__LARKWHEEL__
    },
  }
  window.__LARKWHEEL__ = {
    label: options.label ?? 'main',
    capabilities: options.capabilities ?? [],
    apiBase: options.apiBase,
    async invoke(command, args) {
      fake.invocations.push({ command, args })
      const handler = options.commands?.[command]
      if (!handler) throw new Error(`unknown command ${command}`)
      return handler(args)
    },
    async listen(event, handler): Promise<Unlisten> {
      const set = listeners.get(event) ?? new Set()
      set.add(handler)
      listeners.set(event, set)
      return () => set.delete(handler)
    },
    async emit(event, payload) {
      fake.emitted.push({ target: null, event, payload })
    },
    async emitTo(target, event, payload) {
      fake.emitted.push({ target, event, payload })
    },
  }
  return fake
}

/** A shell whose token commands behave like the real secret store. */
export function installFakeShellWithToken(initial: string | null, options: FakeShellOptions = {}): FakeShell & { token(): string | null } {
  let token = initial
  const fake = installFakeShell({
    ...options,
    commands: {
      get_auth_token: () => token,
      set_auth_token: (args) => {
        token = typeof args?.token === 'string' && args.token !== '' ? args.token : null
        return null
      },
      set_sync_config: () => null,
      ...options.commands,
    },
  })
  return Object.assign(fake, { token: () => token })
}

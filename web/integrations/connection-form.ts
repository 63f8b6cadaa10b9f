// The editable state of a connection's settings and whether it differs from what is stored.
import type { IntegrationConnection, IntegrationSettingsField } from '@/core/integration-types'

export interface ConnectionForm {
  name: string
  enabled: boolean
  settings: Record<string, string>
}

export function formFromConnection(connection: IntegrationConnection): ConnectionForm {
  const settings: Record<string, string> = {}
  for (const [key, value] of Object.entries(connection.settings ?? {})) settings[key] = value === undefined || value === null ? '' : String(value)
  return { name: connection.name ?? '', enabled: connection.enabled, settings }
}

// An empty secret keeps the stored one, so an empty password field changes nothing.
function comparableSettings(settings: Record<string, string>, fields: readonly IntegrationSettingsField[]): Record<string, string> {
  const secrets = new Set(fields.filter((f) => f.type === 'password').map((f) => f.key))
  return Object.fromEntries(Object.entries(settings).filter(([key, value]) => !(secrets.has(key) && value === '')))
}

/** Key order counts: a key added to the form is a change even when its value is empty (secrets aside). */
export function hasUnsavedChanges(
  connection: IntegrationConnection | undefined,
  form: ConnectionForm,
  fields: readonly IntegrationSettingsField[],
): boolean {
  if (!connection) return false
  if (form.name !== (connection.name ?? '')) return true
  if (form.enabled !== connection.enabled) return true
  return JSON.stringify(comparableSettings(form.settings, fields)) !== JSON.stringify(connection.settings ?? {})
}

/** The name a screen shows for a connection: its own, else its kind's. */
export function connectionTitle(connection: { name?: string } | undefined, kindName: string): string {
  return connection?.name || kindName
}

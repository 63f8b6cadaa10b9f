// The editable state of a connection's settings and whether it differs from what is stored.
import type { ConnectionUpdateRequest, IntegrationConnection, IntegrationSettingsField } from '@/core/integration-types'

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

/** The form's values as fields of their own, each setting one field, so that each is the user's edit or the stored value. */
export type ConnectionValues = { name: string; enabled: boolean } & { [setting: `setting:${string}`]: string }

const settingField = (key: string) => `setting:${key}` as const

export function connectionValues(connection: IntegrationConnection): ConnectionValues {
  const { name, enabled, settings } = formFromConnection(connection)
  return Object.assign({ name, enabled }, ...Object.entries(settings).map(([key, value]) => ({ [settingField(key)]: value }))) as ConnectionValues
}

function settingsOf(values: Partial<ConnectionValues>): Record<string, string> {
  const settings: Record<string, string> = {}
  for (const [field, value] of Object.entries(values)) if (field.startsWith('setting:')) settings[field.slice('setting:'.length)] = String(value)
  return settings
}

export function formOf(values: ConnectionValues): ConnectionForm {
  return { name: values.name, enabled: values.enabled, settings: settingsOf(values) }
}

/** The settings fields whose value differs in `next`: what the user typed or chose there. */
export function changedSettings(current: Record<string, string>, next: Record<string, string>): [`setting:${string}`, string][] {
  return Object.entries(next)
    .filter(([key, value]) => current[key] !== value)
    .map(([key, value]) => [settingField(key), value])
}

/**
 * A save of the user's edits. The settings go as a whole (the service replaces them), so the ones the user
 * did not edit come from `fresh`, the connection read again just before, never from the form's older copy.
 */
export function updateRequest(changes: Partial<ConnectionValues>, fresh: IntegrationConnection | undefined): ConnectionUpdateRequest {
  const edited = settingsOf(changes)
  const stored = fresh ? formFromConnection(fresh).settings : {}
  return {
    ...(changes.name === undefined ? {} : { name: changes.name }),
    ...(changes.enabled === undefined ? {} : { enabled: changes.enabled }),
    ...(Object.keys(edited).length === 0 ? {} : { settings: { ...stored, ...edited } }),
  }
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

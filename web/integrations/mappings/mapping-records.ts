// Small pure helpers the mapping screens share.
import type { ExternalActivity } from '@/core/integration-types'

/** A copy of the record with the key set, or without it when the choice is nothing. */
export function withChoice(record: Readonly<Record<string, string>>, key: string, value: string | null): Record<string, string> {
  const next = { ...record }
  if (value === null) delete next[key]
  else next[key] = value
  return next
}

/** Activity ids arrive as numbers or strings; the selects hold them as strings. */
export function activityId(value: unknown): string | null {
  return value === undefined || value === null || value === '' ? null : String(value)
}

export function activityOptions(activities: readonly ExternalActivity[]): Array<{ label: string; value: string }> {
  return activities.map((activity) => ({ label: activity.name, value: String(activity.id) }))
}

export function activityName(activities: readonly ExternalActivity[], id: string | null): string | null {
  if (id === null) return null
  return activities.find((activity) => String(activity.id) === id)?.name ?? null
}

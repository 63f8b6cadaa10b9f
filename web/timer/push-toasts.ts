// Saves that reached the service but not an outside issue tracker are told apart from plain failures.
import { showToast } from '../core/ui/toast'
import type { PushResult } from '../core/time-entry-types'

/** Warns once per failed push; answers how many there were. */
export function showPushFailures(results: readonly PushResult[] | undefined): number {
  const failed = (results ?? []).filter((result) => !result.ok)
  for (const result of failed) {
    showToast({ title: `Saved locally — ${result.integrationId} sync failed`, description: result.error, color: 'warning' })
  }
  return failed.length
}

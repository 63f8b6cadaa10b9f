// Every request about feature flags: the flags in force for the user, and the administrators' changes to a
// flag and its per-user and per-workspace overrides, which belong to no workspace.
import { apiFetch } from '../api'
import type { FeatureFlag, FeatureFlagOverride, FeatureFlagOverrideRequest } from '../feature-flag-types'
import type { FeatureFlagMap } from '../session-types'

const ADMIN_BASE = '/api/admin/feature-flags'
const flagPath = (flagId: string) => `${ADMIN_BASE}/${encodeURIComponent(flagId)}`
const overridesPath = (flagId: string) => `${flagPath(flagId)}/overrides`

/** The flags in force for the signed-in user in the active workspace. */
export function fetchFeatureFlagMap(): Promise<FeatureFlagMap> {
  return apiFetch<FeatureFlagMap>('/api/feature-flags')
}

export async function fetchAllFeatureFlags(): Promise<FeatureFlag[]> {
  return (await apiFetch<FeatureFlag[]>(ADMIN_BASE)) ?? []
}

/** Changes the settings `body` names; the rest stay as stored. */
export function updateFeatureFlag(flagId: string, body: { enabled?: boolean; rolloutPercentage?: number }): Promise<unknown> {
  return apiFetch(flagPath(flagId), { method: 'PUT', account: true, body: { ...body } })
}

export async function fetchFlagOverrides(flagId: string): Promise<FeatureFlagOverride[]> {
  return (await apiFetch<FeatureFlagOverride[]>(overridesPath(flagId))) ?? []
}

export function addFlagOverride(flagId: string, body: FeatureFlagOverrideRequest): Promise<unknown> {
  return apiFetch(overridesPath(flagId), { method: 'POST', account: true, body: { ...body } })
}

export function removeFlagOverride(flagId: string, overrideId: string): Promise<unknown> {
  return apiFetch(`${overridesPath(flagId)}/${encodeURIComponent(overrideId)}`, { method: 'DELETE', account: true })
}

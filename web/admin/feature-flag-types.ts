// The console's view of the service's feature flags, and what its forms accept.
import { z } from 'zod'

export interface FeatureFlag {
  id: string
  key: string
  description?: string | null
  enabled: boolean
  rolloutPercentage: number
  overrideCount: number
}

export interface FeatureFlagOverride {
  id: string
  userId?: string
  workspaceId?: string
  enabled: boolean
}

export type OverrideTarget = 'user' | 'workspace'

export type FeatureFlagOverrideRequest = ({ userId: string } | { workspaceId: string }) & { enabled: boolean }

export const flagConfigSchema = z.object({
  enabled: z.boolean(),
  rolloutPercentage: z
    .number({ message: 'Rollout must be a whole number from 0 to 100' })
    .int('Rollout must be a whole number from 0 to 100')
    .min(0, 'Rollout must be a whole number from 0 to 100')
    .max(100, 'Rollout must be a whole number from 0 to 100'),
})

export function overrideRequest(target: OverrideTarget, targetId: string, enabled: boolean): FeatureFlagOverrideRequest {
  return target === 'user' ? { userId: targetId, enabled } : { workspaceId: targetId, enabled }
}

export const overrideBadge = (count: number) => `${count} ${count === 1 ? 'override' : 'overrides'}`

// What the console's feature-flag forms accept.
import { z } from 'zod'
import type { FeatureFlagOverrideRequest } from '@/core/feature-flag-types'

export type OverrideTarget = 'user' | 'workspace'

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

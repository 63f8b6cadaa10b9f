// The service's feature flags as the administrators' console reads and changes them.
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

export type FeatureFlagOverrideRequest = ({ userId: string } | { workspaceId: string }) & { enabled: boolean }

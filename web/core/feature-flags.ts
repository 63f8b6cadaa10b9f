// The feature flags in force for the signed-in user in the active workspace.
import { readonly } from 'vue'
import { applyLatest } from './latest-request'
import { fetchFeatureFlagMap } from './requests/feature-flags'
import type { FeatureFlagMap } from './session-types'
import { useState } from './state'

export function useFeatureFlags() {
  const flags = useState<FeatureFlagMap>('feature-flags', () => ({}))
  const loading = useState('feature-flags-loading', () => false)

  async function fetchFlags(): Promise<void> {
    loading.value = true
    await applyLatest(
      'feature-flags',
      fetchFeatureFlagMap,
      (answer) => {
        flags.value = answer ?? {}
        loading.value = false
      },
      () => ({}),
    )
  }

  function isEnabled(key: string): boolean {
    return flags.value[key] === true
  }

  return { flags: readonly(flags), loading: readonly(loading), fetchFlags, isEnabled }
}

// The administrators' changes of a feature flag, all through the flag's line: its switch and rollout (the
// fields of its draft) and its overrides. A toggle is the user's edit of the switch, made over what the
// screen shows (the draft over the flag as loaded), so a second toggle while the first is under way turns it
// back, and the saves land in the order they were made.
import type { FeatureFlag, FeatureFlagOverrideRequest } from '../feature-flag-types'
import { addFlagOverride, removeFlagOverride, updateFeatureFlag } from '../requests/feature-flags'
import { writeInLine } from '../save-line'
import { recordDrafts, type RecordForm, type SubmitOutcome } from '../use-record-form'
import { lineOf, submitInLine } from './record-line'

export interface FlagFields {
  enabled: boolean
  rolloutPercentage: number
}

export const FLAG_FORM = {
  kind: 'flag',
  checks: { enabled: (value: unknown) => typeof value === 'boolean', rolloutPercentage: (value: unknown) => typeof value === 'number' },
}

export const flagFields = (flag: FeatureFlag): FlagFields => ({ enabled: flag.enabled, rolloutPercentage: flag.rolloutPercentage })

/** The flag as the screen shows it: the user's edits over the flag as loaded. */
export const shownFlag = (flag: FeatureFlag): FlagFields => recordDrafts<FlagFields>(FLAG_FORM).values(flag.id, flagFields(flag))

export const saveFlag = (form: RecordForm<FeatureFlag, FlagFields>): Promise<SubmitOutcome> =>
  submitInLine(form, async (id, changes) => void (await updateFeatureFlag(id, changes)))

/** Turns the flag off when the screen shows it on, and on when off. */
export function toggleFlag(flag: FeatureFlag): Promise<unknown> {
  const drafts = recordDrafts<FlagFields>(FLAG_FORM)
  drafts.edit(flag.id, flagFields(flag), 'enabled', !shownFlag(flag).enabled)
  return drafts.save(flag.id, () => flagFields(flag), (changes) => updateFeatureFlag(flag.id, changes))
}

export const addFlagOverrideInLine = (flagId: string, body: FeatureFlagOverrideRequest) =>
  writeInLine(lineOf(FLAG_FORM, flagId), () => addFlagOverride(flagId, body))

export const removeFlagOverrideInLine = (flagId: string, overrideId: string) =>
  writeInLine(lineOf(FLAG_FORM, flagId), () => removeFlagOverride(flagId, overrideId))

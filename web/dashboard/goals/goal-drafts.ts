// The hours the user typed for each goal field of the settings ("general:daily", "project:p1:weekly"…), one
// draft per workspace and field, kept from the first keystroke, and one line of saves each.
import { createDraftStore } from '@/core/record-drafts'

export interface GoalHours {
  hours: number | null
}

export const goalDrafts = createDraftStore<GoalHours>({ kind: 'goal', checks: { hours: (value) => value === null || typeof value === 'number' } })

/** The draft of one goal field of one workspace. */
export const goalDraftId = (workspaceId: string, field: string) => `${workspaceId}/${field}`

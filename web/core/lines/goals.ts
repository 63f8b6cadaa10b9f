// Writes of the user's goals. A goal is stored by its period and scope (a save replaces the goal of the same
// scope, or adds one), so the goal field of a workspace ("general:daily", "project:p1:weekly"…), not the
// goal's id, names its line and its draft: the hours typed in the field. A removal goes after the field's
// saves, removes the goal stored by then and ends the field's draft.
import type { Goal, GoalRequest } from '../goal-types'
import { deleteGoal, saveGoal } from '../requests/goals'
import { recordKey, writeInLine } from '../save-line'
import { recordDrafts } from '../use-record-form'
import { writeForWorkspace } from '../workspace-scope'

export interface GoalHours {
  hours: number | null
}

/** What names a goal: its period and scope. */
export type GoalScope = Omit<GoalRequest, 'targetSeconds'>

const GOAL_FORM = { kind: 'goal', checks: { hours: (value: unknown) => value === null || typeof value === 'number' } }

/** The hours typed in each goal field, per workspace, kept from the first keystroke. */
export const goalDrafts = recordDrafts<GoalHours>(GOAL_FORM)

/** The field of a goal scope: "general:daily", "billable:weekly", "project:p1:daily", "tag:t1:weekly". */
export function goalField(scope: GoalScope): string {
  const prefix = scope.billable ? 'billable' : scope.projectId ? `project:${scope.projectId}` : scope.tagId ? `tag:${scope.tagId}` : 'general'
  return `${prefix}:${scope.type}`
}

/** The draft of one goal field of one workspace. */
export const goalDraftId = (workspaceId: string, scope: GoalScope) => `${workspaceId}/${goalField(scope)}`

const goalLine = (workspaceId: string, scope: GoalScope) => recordKey(GOAL_FORM.kind, goalDraftId(workspaceId, scope))

const send = async (workspaceId: string, request: GoalRequest, apply: (stored: Goal) => void) =>
  (await writeForWorkspace(workspaceId, (target) => saveGoal(target, request), apply)).answer

/** Stores a goal of the workspace on screen through its field's line. */
export function saveGoalInLine(workspaceId: string, request: GoalRequest, apply: (stored: Goal) => void): Promise<Goal> {
  return writeInLine(goalLine(workspaceId, request), () => send(workspaceId, request, apply))
}

/**
 * Saves the hours typed in the field of `scope` through its line, as they stand when the save leaves;
 * `request` builds the goal from them (and throws for hours that make none). Null: nothing typed.
 */
export function saveGoalHours(
  workspaceId: string,
  scope: GoalScope,
  stored: () => GoalHours,
  request: (hours: number | null | undefined) => GoalRequest,
  apply: (stored: Goal) => void,
): Promise<Goal | null> {
  return goalDrafts.save(goalDraftId(workspaceId, scope), stored, ({ hours }) => send(workspaceId, request(hours), apply))
}

/** Removes the goal of `scope` once the field's saves have answered: `stored` finds it as it is by then. */
export async function removeGoalInLine(workspaceId: string, scope: GoalScope, stored: () => Goal | undefined, apply: (removedId: string) => void): Promise<void> {
  await writeInLine(goalLine(workspaceId, scope), async () => {
    const goal = stored()
    if (goal) await writeForWorkspace(workspaceId, (target) => deleteGoal(target, goal.id), () => apply(goal.id))
  })
  goalDrafts.drop(goalDraftId(workspaceId, scope))
}

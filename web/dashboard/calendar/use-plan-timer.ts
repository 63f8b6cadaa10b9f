// Starts the timer from a plan, then goes home. The plan's values go to the start only: the shared timer
// form takes them from the started entry, so a refused or failed start leaves the form as it was.
import { navigateTo } from '@/core/navigation'
import type { Id } from '@/core/time-entry-types'
import { useTimer } from '@/timer/use-timer'

export function usePlanTimer() {
  const { start } = useTimer()

  /**
   * Starts in `workspaceId`, the workspace of the planned block (or of the dialog's lists). Throws when the
   * start fails (a timer already runs): the caller stays open and nothing navigates.
   */
  async function startFromPlan(plan: { description: string; projectId: Id | null }, workspaceId: string | null): Promise<void> {
    await start(workspaceId, plan.projectId ? { description: plan.description, projectId: plan.projectId } : { description: plan.description })
    await navigateTo('/')
  }

  return { startFromPlan }
}

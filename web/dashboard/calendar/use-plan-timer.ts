// Starts the timer from a plan: its description and project go into the timer form, then home.
import { navigateTo } from '@/core/navigation'
import type { Id } from '@/core/time-entry-types'
import { useTimer } from '@/timer/use-timer'
import { useTimerForm } from '@/timer/use-timer-form'

export function usePlanTimer() {
  const { start } = useTimer()
  const form = useTimerForm()

  /**
   * Starts in `workspaceId`, the workspace of the planned block (or of the dialog's lists). Throws when the
   * start fails (a timer already runs): the caller stays open and nothing navigates.
   */
  async function startFromPlan(plan: { description: string; projectId: Id | null }, workspaceId: string | null): Promise<void> {
    form.description.value = plan.description
    form.projectId.value = plan.projectId
    await start(workspaceId, plan.projectId ? { description: plan.description, projectId: plan.projectId } : { description: plan.description })
    await navigateTo('/')
  }

  return { startFromPlan }
}

// Starting a new timer from an earlier entry: same description, project, billable flag, tags and links.
import { linkEntry } from '../core/lines/entry-links'
import { fetchTimeEntries } from '../core/requests/time-entries'
import { entryTagIds, type TimeEntry } from '../core/time-entry-types'
import { useStopTimer } from './use-stop-timer'
import { useTimer } from './use-timer'
import { useTimerToggle } from './use-timer-toggle'

export type ContinueAction = 'stopped' | 'continued' | 'none'

export function useContinueEntry() {
  const { isRunning, start, fetchCurrent } = useTimer()
  const { stopShownTimer } = useStopTimer()
  const { toggle } = useTimerToggle()

  /** The new timer goes to the entry's own workspace, whichever is active by the time it is sent. */
  async function startFromEntry(entry: TimeEntry): Promise<TimeEntry> {
    if (isRunning.value) await stopShownTimer()
    const started = await start(entry.workspaceId, {
      description: entry.description ?? '',
      projectId: entry.projectId ?? null,
      billable: entry.billable ?? true,
      tagIds: entryTagIds(entry),
    })
    const links = (entry.links ?? []).filter((link) => link.instanceId)
    for (const link of links) {
      await linkEntry(started, link.instanceId as string, {
        target: {
          id: link.externalIssueId,
          key: link.externalIssueKey,
          title: link.externalIssueTitle,
          url: link.externalIssueUrl,
          projectName: link.externalProjectName ?? undefined,
        },
        linkType: link.linkType,
        activityId: link.activityId == null ? null : Number(link.activityId),
      })
    }
    if (entry.links?.length) await fetchCurrent()
    return started
  }

  async function continueLast(): Promise<boolean> {
    const page = await fetchTimeEntries({ limit: 1 })
    const last = page?.entries?.[0]
    if (!last) return false
    await startFromEntry(last)
    return true
  }

  async function continueOrStop(): Promise<{ action: ContinueAction; handled: boolean }> {
    if (isRunning.value) {
      const { handled } = await toggle()
      return { action: 'stopped', handled }
    }
    return { action: (await continueLast()) ? 'continued' : 'none', handled: false }
  }

  return { startFromEntry, continueLast, continueOrStop }
}

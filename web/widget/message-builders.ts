// What the manager builds from the widget's messages and for them: the options of the main window's
// lists, and the service update an edit stands for.
import type { Project, Tag } from '../core/workspace-types'
import type { TimeEntryUpdateRequest } from '../core/time-entry-types'
import type { TimerUpdateMessage, WidgetDataMessage } from './messages'

export const MUTED_COLOR = 'var(--ui-text-muted)'

export function widgetDataMessage(projects: readonly Project[], tags: readonly Tag[]): WidgetDataMessage {
  return {
    projects: [
      { label: 'No project', value: null, color: MUTED_COLOR },
      ...projects.map((project) => ({ label: project.name, value: project.id, color: project.color })),
    ],
    tags: tags.map((tag) => ({ label: tag.name, value: tag.id, color: tag.color })),
  }
}

/** The members of a widget edit that are present; an empty start time counts as none. */
export function updateRequestOf(message: TimerUpdateMessage): TimeEntryUpdateRequest {
  const request: TimeEntryUpdateRequest = {}
  if (message.description !== undefined) request.description = message.description
  if (message.projectId !== undefined) request.projectId = message.projectId
  if (message.tagIds !== undefined) request.tagIds = [...message.tagIds]
  if (message.billable !== undefined) request.billable = message.billable
  if (message.startTime) request.startTime = message.startTime
  return request
}

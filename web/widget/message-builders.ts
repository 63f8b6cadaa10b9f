// The manager's messages, built from the main window's timer, timer form and lists.
import type { Project, Tag } from '../core/workspace-types'
import type { Id, TimeEntryUpdateRequest } from '../timer/types'
import type { TimerStateMessage, TimerUpdateMessage, WidgetDataMessage } from './messages'

export const MUTED_COLOR = 'var(--ui-text-muted)'

export interface TimerSnapshot {
  isRunning: boolean
  formattedTime: string
  startTime: string | null
  description: string
  projectId: Id | null
  projectColor: string
  tagIds: readonly Id[]
  billable: boolean
}

export function timerStateMessage(snapshot: TimerSnapshot): TimerStateMessage {
  return {
    isRunning: snapshot.isRunning,
    formattedTime: snapshot.formattedTime,
    description: snapshot.description,
    projectId: snapshot.projectId,
    projectColor: snapshot.projectColor,
    tagIds: [...snapshot.tagIds],
    billable: snapshot.billable,
    startTime: snapshot.startTime,
  }
}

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

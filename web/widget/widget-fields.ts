// What the widget's editor shows and accepts: option look-ups, the tags label and typed start times.
import { timeOfDay, toCalendarDate } from '../core/time-format'
import { parseTimeInput } from '../core/time-input'
import type { Id, SelectOption } from '../core/time-entry-types'
import { MUTED_COLOR } from './message-builders'

export function projectOption(projects: readonly SelectOption[], id: Id | null): SelectOption | undefined {
  return projects.find((option) => option.value === id)
}

export function projectColor(projects: readonly SelectOption[], id: Id | null): string {
  return projectOption(projects, id)?.color ?? MUTED_COLOR
}

export function projectLabel(projects: readonly SelectOption[], id: Id | null): string {
  return projectOption(projects, id)?.label ?? 'No project'
}

export function tagsLabel(tagIds: readonly Id[], tags: readonly SelectOption[]): string {
  if (tagIds.length === 0) return 'Tags'
  if (tagIds.length === 1) return tags.find((option) => option.value === tagIds[0])?.label ?? '1 tag'
  return `${tagIds.length} tags`
}

export type StartTimeResult =
  /** Not usable: the field goes back to the known start. */
  | { text: string; startTime: null }
  | { text: string; startTime: string }

/** A typed start on the running entry's own day, with 0 seconds; refused unless it lies before `now`. */
export function resolveStartTime(startTime: string, input: string, now: Date): StartTimeResult {
  const previous = { text: timeOfDay(startTime), startTime: null }
  const parsed = parseTimeInput(input)
  if (!parsed) return previous
  const day = toCalendarDate(startTime)
  const [hours, minutes] = parsed.split(':').map(Number)
  const start = new Date(day.year, day.month - 1, day.day, hours, minutes, 0, 0)
  if (start.getTime() >= now.getTime()) return previous
  return { text: parsed, startTime: start.toISOString() }
}

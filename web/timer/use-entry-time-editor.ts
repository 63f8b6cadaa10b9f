// Start, end, duration and dates of one listed entry as editable copies, with the rules that keep
// an edit sane (no start in the future, the end after the start). A refused edit puts the field back.
// Times the user could not save yet (`unsaved`) are shown over the entry's, and leaving a field saves again.
import { computed, ref, watch, type Ref } from 'vue'
import { parseDurationInput, parseTimeInput } from '../core/time-input'
import {
  combineDateTime,
  formatDuration,
  secondsOfMinute,
  timeOfDay,
  toCalendarDate,
  type CalendarDate,
} from '../core/time-format'
import type { TimeEntry, TimeEntryUpdateRequest } from '../core/time-entry-types'

export type TimeSide = 'start' | 'end'

export const START_IN_FUTURE = "Start time can't be in the future"
export const START_AFTER_END = 'Start time must be before the end time'
export const END_BEFORE_START = 'End time must be after the start time'

function pad2(value: number): string {
  return String(value).padStart(2, '0')
}

function moment(date: CalendarDate, time: string, seconds: number): Date {
  return new Date(combineDateTime(date, `${time}:${pad2(seconds)}`))
}

function sameDate(a: CalendarDate | null, b: CalendarDate | null): boolean {
  return !!a && !!b && a.year === b.year && a.month === b.month && a.day === b.day
}

function daysBetween(from: CalendarDate, to: CalendarDate): number {
  return Math.round((Date.UTC(to.year, to.month - 1, to.day) - Date.UTC(from.year, from.month - 1, from.day)) / 86_400_000)
}

export function useEntryTimeEditor(
  entry: Ref<TimeEntry>,
  save: () => void,
  invalid: (message: string) => void,
  unsaved: () => TimeEntryUpdateRequest | undefined = () => undefined,
) {
  const startTime = ref('')
  const startSeconds = ref(0)
  const startDate = ref<CalendarDate>({ year: 1970, month: 1, day: 1 })
  const endTime = ref('')
  const endSeconds = ref(0)
  const endDate = ref<CalendarDate | null>(null)
  const durationStr = ref('')

  /** The side's instant as shown: the unsaved one where there is one, else the entry's. */
  function shown(side: TimeSide): string | null {
    const pending = side === 'start' ? unsaved()?.startTime : unsaved()?.endTime
    if (pending !== undefined) return pending
    return side === 'start' ? entry.value.startTime : entry.value.endTime
  }

  function resetSide(side: TimeSide): void {
    const value = shown(side)
    const time = value ? timeOfDay(value) : ''
    const seconds = value ? secondsOfMinute(value) : 0
    if (side === 'start') {
      startTime.value = time
      startSeconds.value = seconds
    } else {
      endTime.value = time
      endSeconds.value = seconds
    }
  }

  function resetDate(side: TimeSide): void {
    const value = shown(side)
    if (side === 'start') startDate.value = toCalendarDate(value!)
    else endDate.value = value ? toCalendarDate(value) : null
  }

  function resetDuration(): void {
    const [start, end] = [shown('start'), shown('end')]
    const pending = unsaved()?.startTime !== undefined || unsaved()?.endTime !== undefined
    durationStr.value = formatDuration(pending && start && end ? Math.round((Date.parse(end) - Date.parse(start)) / 1000) : (entry.value.duration ?? 0))
  }

  // Follows the entry's times, not the object: a reload with the same times keeps what is being typed.
  function reset(): void {
    resetSide('start')
    resetSide('end')
    resetDate('start')
    resetDate('end')
    resetDuration()
  }

  watch([() => entry.value.startTime, () => entry.value.endTime, () => entry.value.duration, () => unsaved()?.startTime, () => unsaved()?.endTime], reset, {
    immediate: true,
  })

  const startMoment = () => moment(startDate.value, startTime.value, startSeconds.value)
  const endMoment = () => (endDate.value ? moment(endDate.value, endTime.value, endSeconds.value) : null)

  const startIso = computed(() => startMoment().toISOString())
  const endIso = computed(() => endMoment()?.toISOString() ?? null)
  const dayOffset = computed(() => (endDate.value ? daysBetween(startDate.value, endDate.value) : 0))

  /** The message for an end not after the start, or null when the order is fine or there is no end. */
  function orderProblem(side: TimeSide): string | null {
    const end = endMoment()
    if (!end || end > startMoment()) return null
    return side === 'start' ? START_AFTER_END : END_BEFORE_START
  }

  function onTimeBlur(side: TimeSide): void {
    const typed = parseTimeInput(side === 'start' ? startTime.value : endTime.value)
    const stored = side === 'start' ? entry.value.startTime : entry.value.endTime
    const storedTime = !!stored && typed === timeOfDay(stored)
    // The entry's own time saves nothing, unless an unsaved edit waits: then leaving the field saves again.
    if (typed === null || !stored || (storedTime && !unsaved())) {
      resetSide(side)
      return
    }
    const seconds = storedTime ? secondsOfMinute(stored) : 0
    if (side === 'start') {
      startTime.value = typed
      startSeconds.value = seconds
      if (startMoment() > new Date()) {
        resetSide('start')
        invalid(START_IN_FUTURE)
        return
      }
    } else {
      endTime.value = typed
      endSeconds.value = seconds
    }
    const problem = orderProblem(side)
    if (problem) {
      resetSide(side)
      invalid(problem)
      return
    }
    save()
  }

  function onDurationBlur(): void {
    const seconds = parseDurationInput(durationStr.value)
    if (seconds === null || seconds <= 0) {
      resetDuration()
      return
    }
    durationStr.value = formatDuration(seconds)
    if (seconds === entry.value.duration && !unsaved()) return
    const end = new Date(startMoment().getTime() + seconds * 1000)
    endTime.value = timeOfDay(end)
    endSeconds.value = secondsOfMinute(end)
    endDate.value = toCalendarDate(end)
    save()
  }

  function onDateChange(side: TimeSide, picked: CalendarDate | null | undefined): void {
    if (!picked?.year) return
    if (sameDate(picked, side === 'start' ? startDate.value : endDate.value)) return
    if (side === 'start') {
      startDate.value = { ...picked }
      if (startMoment() > new Date()) {
        resetDate('start')
        invalid(START_IN_FUTURE)
        return
      }
    } else {
      endDate.value = { ...picked }
    }
    const problem = orderProblem(side)
    if (problem) {
      resetDate(side)
      invalid(problem)
      return
    }
    save()
  }

  return {
    startTime,
    endTime,
    startDate,
    endDate,
    startIso,
    endIso,
    durationStr,
    dayOffset,
    onTimeBlur,
    onDurationBlur,
    onDateChange,
  }
}

// The running timer's start time in the bar: shown as HH:MM, and a typed time moves the start.
import { ref, watch } from 'vue'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import { parseTimeInput } from '../../core/time-input'
import { timeOfDay } from '../../core/time-format'
import { useTimer } from '../use-timer'

export function useStartTimeEdit() {
  const timer = useTimer()
  const startTimeText = ref('')

  const showEntryStart = () => (startTimeText.value = timer.currentEntry.value ? timeOfDay(timer.currentEntry.value.startTime) : '')
  watch(() => timer.currentEntry.value, showEntryStart)

  async function commitStartTime(): Promise<void> {
    const entry = timer.currentEntry.value
    if (!entry) return
    const typed = parseTimeInput(startTimeText.value)
    // Closing the panel leaves the field unchanged: that must not cut the start's seconds.
    if (typed === null || typed === timeOfDay(entry.startTime)) {
      startTimeText.value = timeOfDay(entry.startTime)
      return
    }
    const [hours, minutes] = typed.split(':').map(Number)
    const start = new Date(entry.startTime)
    start.setHours(hours, minutes, 0, 0)
    if (start.getTime() >= Date.now()) {
      startTimeText.value = timeOfDay(entry.startTime)
      showToast({ title: "Start time can't be in the future", color: 'error' })
      return
    }
    startTimeText.value = typed
    try {
      await timer.updateCurrent({ startTime: start.toISOString() })
    } catch (error) {
      startTimeText.value = timeOfDay(timer.currentEntry.value?.startTime ?? entry.startTime)
      showFailure('Failed to update', error)
    }
  }

  return { startTimeText, showEntryStart, commitStartTime }
}

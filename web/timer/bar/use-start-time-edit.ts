// The running timer's start time in the bar: shown as HH:MM (the user's edit of it over the entry's), and a
// typed time moves the start, saved through the entry's line like every edit of it.
import { ref, watch } from 'vue'
import { showToast } from '../../core/ui/toast'
import { parseTimeInput } from '../../core/time-input'
import { timeOfDay } from '../../core/time-format'
import { useTimerFormState } from '../timer-form-state'
import { useSaveEdits } from '../use-save-edits'

export function useStartTimeEdit() {
  const form = useTimerFormState()
  const { saveEdits } = useSaveEdits()
  const startTimeText = ref('')

  const showEntryStart = () => (startTimeText.value = form.startTime.value ? timeOfDay(form.startTime.value) : '')
  watch(form.startTime, showEntryStart)

  async function commitStartTime(): Promise<void> {
    const shown = form.startTime.value
    if (!shown) return
    const typed = parseTimeInput(startTimeText.value)
    // Closing the panel leaves the field unchanged: that must not cut the start's seconds.
    if (typed === null || typed === timeOfDay(shown)) {
      showEntryStart()
      return
    }
    const [hours, minutes] = typed.split(':').map(Number)
    const start = new Date(shown)
    start.setHours(hours, minutes, 0, 0)
    if (start.getTime() >= Date.now()) {
      showEntryStart()
      showToast({ title: "Start time can't be in the future", color: 'error' })
      return
    }
    form.editStart(start.toISOString())
    showEntryStart()
    await saveEdits()
  }

  return { startTimeText, showEntryStart, commitStartTime }
}

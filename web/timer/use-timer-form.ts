// The fields the next timer starts with; while a timer runs they also describe it.
import { useState } from '../core/state'
import type { Id } from '../core/time-entry-types'
import { useTimer } from './use-timer'

export function useTimerForm() {
  const description = useState('timer-description', () => '')
  const projectId = useState<Id | null>('timer-projectId', () => null)
  const tagIds = useState<Id[]>('timer-tagIds', () => [])
  const billable = useState('timer-billable', () => true)
  const { isRunning, updateCurrent } = useTimer()

  function formRequest() {
    return {
      description: description.value,
      projectId: projectId.value,
      tagIds: [...tagIds.value],
      billable: billable.value,
    }
  }

  async function syncIfRunning(): Promise<void> {
    if (isRunning.value) await updateCurrent(formRequest())
  }

  async function toggleBillable(): Promise<void> {
    billable.value = !billable.value
    await syncIfRunning()
  }

  function resetFields(): void {
    description.value = ''
    projectId.value = null
    tagIds.value = []
    billable.value = true
  }

  return { description, projectId, tagIds, billable, formRequest, syncIfRunning, toggleBillable, resetFields }
}

// Adding and deleting the steps of one rate history, the same way for a record's own history and its tag
// histories: one change per form or step at a time, the failure reported with the service's reason, and
// after a success the form reset and the history loaded again (unless another record is on screen by then).
import type { Ref } from 'vue'
import { useSingleFlight } from '../../core/single-flight'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import type { Rate, RateRequest } from '../../core/workspace-types'
import { resetRateForm, type RateForm } from './rate-form'
import type { RateHistorySource } from './rate-source'

export interface HistoryTexts {
  added: string
  addFailed: string
  deleted: string
  deleteFailed: string
}

export function useHistoryChanges<T extends Rate>(source: Ref<RateHistorySource<T> | null>, reload: () => Promise<void>, texts: HistoryTexts) {
  const flight = useSingleFlight()

  async function change(key: string, send: (current: RateHistorySource<T>) => Promise<unknown>, after: () => void, done: string, failed: string) {
    const current = source.value
    if (!current) return
    await flight.run(async () => {
      try {
        await send(current)
      } catch (error) {
        showFailure(failed, error)
        return
      }
      if (source.value === current) {
        after()
        await reload()
      }
      showToast({ title: done, color: 'success' })
    }, key)
  }

  return {
    /** Adds the step `body` typed into `form`; `key` names the form, whose second submit meanwhile does nothing. */
    add: (key: string, body: RateRequest, form: RateForm) =>
      change(key, (current) => current.add(body), () => resetRateForm(form), texts.added, texts.addFailed),
    remove: (step: T) => change(step.id, (current) => current.remove(step.id), () => undefined, texts.deleted, texts.deleteFailed),
    isRunning: (key: string) => flight.isRunning(key),
  }
}

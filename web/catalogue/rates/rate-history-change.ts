// Adding and deleting the steps of one rate history, the same way for a record's own history and its tag
// histories: the failure reported with the service's reason, and after a success the form reset and the
// history loaded again (unless another record is on screen by then). The form or button that sends a
// change holds it while it runs.
import type { Ref } from 'vue'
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
  async function change(send: (current: RateHistorySource<T>) => Promise<unknown>, after: () => void, done: string, failed: string) {
    const current = source.value
    if (!current) return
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
  }

  return {
    /** Adds the step `body` typed into `form`. */
    add: (body: RateRequest, form: RateForm) => change((current) => current.add(body), () => resetRateForm(form), texts.added, texts.addFailed),
    remove: (step: T) => change((current) => current.remove(step.id), () => undefined, texts.deleted, texts.deleteFailed),
  }
}

// One record's own rate history: its steps, the form that adds one, and deleting a step.
import { reactive, readonly, ref, shallowRef, watch, type Ref } from 'vue'
import { errorMessage } from '../../core/api'
import { beginRequest, instanceKind } from '../../core/latest-request'
import { useSingleFlight } from '../../core/single-flight'
import { showToast } from '../../core/ui/toast'
import type { Rate } from '../../core/workspace-types'
import { newRateForm, rateRequest, resetRateForm } from './rate-form'
import type { RateHistorySource } from './rate-source'

/** Loads the history whenever the source is set or replaced; only the newest load's answer is shown. */
export function useRateHistory(source: Ref<RateHistorySource | null>) {
  const requestKind = instanceKind('rate-history')
  const steps = shallowRef<Rate[]>([])
  const form = reactive(newRateForm())
  const adding = ref(false)
  /** False until the first load of a source has answered. */
  const loaded = ref(false)
  /** Why the last load failed (the service's message where there was one), or null. */
  const error = ref<string | null>(null)

  async function load(): Promise<void> {
    const current = source.value
    const isNewest = beginRequest(requestKind)
    let answer: Rate[] = []
    let failure: string | null = null
    try {
      answer = current ? ((await current.list()) ?? []) : []
    } catch (reason) {
      failure = errorMessage(reason) ?? 'Failed to load rates'
    }
    if (!isNewest()) return
    steps.value = answer
    error.value = failure
    loaded.value = current !== null
  }

  async function add(): Promise<void> {
    const current = source.value
    const body = rateRequest(form)
    // Enter in the amount field submits again while the button shows progress: one step per add.
    if (!current || !body || adding.value) return
    adding.value = true
    try {
      await current.add(body)
      resetRateForm(form)
      await load()
      showToast({ title: 'Rate added', color: 'success' })
    } catch (failure) {
      showToast({ title: 'Failed to add rate', description: errorMessage(failure), color: 'error' })
    } finally {
      adding.value = false
    }
  }

  // A second click on a step's delete while the first runs would answer "not found" for a deleted step.
  const deleting = useSingleFlight()
  async function remove(step: Rate): Promise<void> {
    const current = source.value
    if (!current) return
    await deleting.run(async () => {
      try {
        await current.remove(step.id)
        await load()
        showToast({ title: 'Rate deleted', color: 'success' })
      } catch (failure) {
        showToast({ title: 'Failed to delete rate', description: errorMessage(failure), color: 'error' })
      }
    }, step.id)
  }

  // Another record: nothing of the previous one stays on screen, and its half-typed step is dropped.
  watch(
    source,
    () => {
      steps.value = []
      loaded.value = false
      error.value = null
      resetRateForm(form)
      void load()
    },
    { immediate: true },
  )

  return { steps: readonly(steps), form, adding: readonly(adding), loaded: readonly(loaded), error: readonly(error), load, add, remove }
}

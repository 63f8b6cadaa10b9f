// One record's own rate history: its steps, the form that adds one, and deleting a step. The steps are
// those of the current source only: none while they load, the reason after a failed load. The form
// belongs to its record and starts empty when the source changes.
import { computed, reactive, watch, type Ref } from 'vue'
import { instanceKind } from '../../core/latest-request'
import { useSingleFlight } from '../../core/single-flight'
import { showFailure } from '../../core/ui/failure-toast'
import { showToast } from '../../core/ui/toast'
import { useScopedLoad } from '../../core/workspace-scope'
import type { Rate } from '../../core/workspace-types'
import { newRateForm, rateRequest, resetRateForm } from './rate-form'
import { sourceKey, type RateHistorySource } from './rate-source'

export function useRateHistory(source: Ref<RateHistorySource | null>) {
  const history = useScopedLoad({
    kind: instanceKind('rate-history'),
    key: () => (source.value ? sourceKey(source.value) : null),
    load: () => source.value!.list().then((steps) => steps ?? []),
    failure: 'Failed to load rates',
  })
  const steps = computed<readonly Rate[]>(() => history.data.value ?? [])
  const form = reactive(newRateForm())
  const flight = useSingleFlight()

  watch(source, () => resetRateForm(form))

  async function add(): Promise<void> {
    const current = source.value
    const body = rateRequest(form)
    if (!current || !body) return
    // Enter in the amount field submits again while the button shows progress: one step per add.
    await flight.run(async () => {
      try {
        await current.add(body)
      } catch (error) {
        showFailure('Failed to add rate', error)
        return
      }
      if (source.value === current) {
        resetRateForm(form)
        await history.reload()
      }
      showToast({ title: 'Rate added', color: 'success' })
    }, 'add')
  }

  async function remove(step: Rate): Promise<void> {
    const current = source.value
    if (!current) return
    await flight.run(async () => {
      try {
        await current.remove(step.id)
      } catch (error) {
        showFailure('Failed to delete rate', error)
        return
      }
      if (source.value === current) await history.reload()
      showToast({ title: 'Rate deleted', color: 'success' })
    }, step.id)
  }

  return {
    steps,
    form,
    adding: computed(() => flight.isRunning('add')),
    /** Whether a step's delete is under way. */
    removing: (step: Rate) => flight.isRunning(step.id),
    loading: computed(() => source.value === null || history.loading.value),
    error: history.error,
    load: history.reload,
    add,
    remove,
  }
}

// One record's own rate history: its steps, the form that adds one, and deleting a step. The steps are
// those of the current source only: none while they load, the reason after a failed load. The form
// belongs to its record and starts empty when the source changes.
import { computed, reactive, watch, type Ref } from 'vue'
import { instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'
import type { Rate } from '../../core/workspace-types'
import { newRateForm, rateRequest, resetRateForm } from './rate-form'
import { useHistoryChanges } from './rate-history-change'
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
  watch(source, () => resetRateForm(form))

  const changes = useHistoryChanges(source, history.reload, {
    added: 'Rate added',
    addFailed: 'Failed to add rate',
    deleted: 'Rate deleted',
    deleteFailed: 'Failed to delete rate',
  })

  async function add(): Promise<void> {
    const body = rateRequest(form)
    if (body) await changes.add(body, form)
  }

  return {
    steps,
    form,
    loading: computed(() => source.value === null || history.loading.value),
    error: history.error,
    load: history.reload,
    add,
    remove: changes.remove,
  }
}

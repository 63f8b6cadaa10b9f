// The per-tag rate histories inside one project or client: one list from the service grouped by tag,
// one form per tag, and which tag rows are open. The steps are those of the current source only (none
// while they load, the reason after a failed load); forms and open rows start afresh for another source.
import { computed, reactive, readonly, ref, watch, type Ref } from 'vue'
import { instanceKind } from '../../core/latest-request'
import { useScopedLoad } from '../../core/workspace-scope'
import type { Tag, TagRate } from '../../core/workspace-types'
import { newRateForm, rateRequest, resetRateForm, type RateForm } from './rate-form'
import { useHistoryChanges } from './rate-history-change'
import { sourceKey, type RateHistorySource } from './rate-source'

/** Groups steps by tag, each group in the service's order. */
export function groupByTag(steps: readonly TagRate[]): Map<string, TagRate[]> {
  const groups = new Map<string, TagRate[]>()
  for (const step of steps) groups.set(step.tagId, [...(groups.get(step.tagId) ?? []), step])
  return groups
}

export function useTagRates(source: Ref<RateHistorySource<TagRate> | null>, tags: Readonly<Ref<readonly Tag[]>>) {
  const history = useScopedLoad({
    kind: instanceKind('tag-rates'),
    key: () => (source.value ? sourceKey(source.value) : null),
    load: () => source.value!.list().then((steps) => steps ?? []),
    failure: 'Failed to load tag rates',
  })
  const forms = reactive<Record<string, RateForm>>({})
  const expanded = ref(new Set<string>())
  const byTag = computed(() => groupByTag(history.data.value ?? []))
  const changes = useHistoryChanges(source, history.reload, {
    added: 'Tag rate added',
    addFailed: 'Failed to add tag rate',
    deleted: 'Tag rate deleted',
    deleteFailed: 'Failed to delete tag rate',
  })

  // Forms of tags that already have one keep what was typed into them.
  watch(
    tags,
    (list) => {
      for (const tag of list) forms[tag.id] ??= newRateForm()
    },
    { immediate: true },
  )

  // What was typed or opened belongs to the previous record.
  watch(source, () => {
    for (const form of Object.values(forms)) resetRateForm(form)
    expanded.value = new Set()
  })

  function toggle(tagId: string): void {
    const next = new Set(expanded.value)
    if (next.has(tagId)) next.delete(tagId)
    else next.add(tagId)
    expanded.value = next
  }

  async function add(tagId: string): Promise<void> {
    const form = forms[tagId]
    const body = form && rateRequest(form, tagId)
    if (form && body) await changes.add(body, form)
  }

  return {
    byTag,
    forms,
    expanded: readonly(expanded),
    loading: computed(() => source.value === null || history.loading.value),
    error: history.error,
    toggle,
    load: history.reload,
    add,
    remove: changes.remove,
  }
}

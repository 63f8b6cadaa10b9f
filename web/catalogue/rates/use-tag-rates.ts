// The per-tag rate histories inside one project or client: one list from the service grouped by tag,
// one form per tag, and which tag rows are open.
import { computed, reactive, readonly, ref, shallowRef, watch, type Ref } from 'vue'
import { beginRequest, instanceKind } from '../../core/latest-request'
import { showToast } from '../../core/ui/toast'
import type { Tag, TagRate } from '../../core/workspace-types'
import { newRateForm, rateRequest, resetRateForm, type RateForm } from './rate-form'
import type { RateHistorySource } from './rate-source'

/** Groups steps by tag, each group in the service's order. */
export function groupByTag(steps: readonly TagRate[]): Map<string, TagRate[]> {
  const groups = new Map<string, TagRate[]>()
  for (const step of steps) groups.set(step.tagId, [...(groups.get(step.tagId) ?? []), step])
  return groups
}

export function useTagRates(source: Ref<RateHistorySource<TagRate> | null>, tags: Readonly<Ref<readonly Tag[]>>) {
  const requestKind = instanceKind('tag-rates')
  const steps = shallowRef<TagRate[]>([])
  const forms = reactive<Record<string, RateForm>>({})
  const expanded = ref(new Set<string>())
  const byTag = computed(() => groupByTag(steps.value))
  // Tags whose add is under way: their button has no progress, so a second press would add the step twice.
  const adding = new Set<string>()

  // Forms of tags that already have one keep what was typed into them.
  watch(
    tags,
    (list) => {
      for (const tag of list) forms[tag.id] ??= newRateForm()
    },
    { immediate: true },
  )

  async function load(): Promise<void> {
    const current = source.value
    const isNewest = beginRequest(requestKind)
    let answer: TagRate[] = []
    try {
      answer = current ? ((await current.list()) ?? []) : []
    } catch {
      answer = []
    }
    if (isNewest()) steps.value = answer
  }

  function toggle(tagId: string): void {
    const next = new Set(expanded.value)
    if (next.has(tagId)) next.delete(tagId)
    else next.add(tagId)
    expanded.value = next
  }

  async function add(tagId: string): Promise<void> {
    const current = source.value
    const form = forms[tagId]
    const body = form && rateRequest(form, tagId)
    if (!current || !form || !body || adding.has(tagId)) return
    adding.add(tagId)
    try {
      await current.add(body)
      resetRateForm(form)
      await load()
      showToast({ title: 'Tag rate added', color: 'success' })
    } catch {
      showToast({ title: 'Failed to add tag rate', color: 'error' })
    } finally {
      adding.delete(tagId)
    }
  }

  async function remove(step: TagRate): Promise<void> {
    const current = source.value
    if (!current) return
    try {
      await current.remove(step.id)
      await load()
      showToast({ title: 'Tag rate deleted', color: 'success' })
    } catch {
      showToast({ title: 'Failed to delete tag rate', color: 'error' })
    }
  }

  watch(source, () => void load(), { immediate: true })

  return { byTag, forms, expanded: readonly(expanded), toggle, load, add, remove }
}

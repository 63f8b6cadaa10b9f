// A list a tab loads for itself: a failed load leaves it empty, and only the newest answer lands.
import { ref, type Ref } from 'vue'
import { apiFetch } from '@/core/api'
import { beginRequest } from '@/core/latest-request'

export function useNewestList<T>(kind: string) {
  const items = ref([]) as Ref<T[]>
  const loading = ref(false)

  async function load(path: string): Promise<void> {
    const isNewest = beginRequest(kind)
    loading.value = true
    let answer: T[] = []
    try {
      answer = (await apiFetch<T[]>(path)) ?? []
    } catch {
      // shown as an empty list
    }
    if (!isNewest()) return
    items.value = answer
    loading.value = false
  }

  return { items, loading, load }
}

// The record a detail frame shows: loaded once by its route id, loaded again on request, the newest load wins.
import { ref, shallowRef, watch, type Ref } from 'vue'
import { beginRequest } from '../../core/latest-request'

export function useDetailRecord<T>(kind: string, id: Ref<string>, fetchOne: (id: string) => Promise<T>) {
  const record = shallowRef<T | null>(null)
  const notFound = ref(false)
  const loading = ref(false)

  async function load(): Promise<void> {
    const isNewest = beginRequest(`${kind}-detail`)
    loading.value = true
    try {
      const answer = await fetchOne(id.value)
      if (!isNewest()) return
      record.value = answer
      notFound.value = false
    } catch {
      if (!isNewest()) return
      record.value = null
      notFound.value = true
    } finally {
      if (isNewest()) loading.value = false
    }
  }

  watch(id, () => void load(), { immediate: true })

  return { record, notFound, loading, load }
}

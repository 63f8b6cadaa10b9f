// A per-window list of named records with the five operations projects and tags share.
import { readonly } from 'vue'
import { apiFetch } from './api'
import { applyLatest } from './latest-request'
import { useState } from './state'

function byName<T extends { name: string }>(a: T, b: T): number {
  return a.name.localeCompare(b.name)
}

export function useNamedList<T extends { id: string; name: string }, Body extends object>(slot: string, basePath: string) {
  const items = useState<T[]>(slot, () => [])
  // Shared per window like the list, so that readers can tell a list that is loading or failed from an empty one.
  const loading = useState(`${slot}-loading`, () => false)
  const failed = useState(`${slot}-failed`, () => false)
  const itemPath = (id: string) => `${basePath}/${encodeURIComponent(id)}`

  async function fetch(): Promise<void> {
    loading.value = true
    await applyLatest(
      slot,
      async () => ({ items: (await apiFetch<T[]>(basePath)) ?? [], failed: false }),
      (answer) => {
        items.value = answer.items
        failed.value = answer.failed
        loading.value = false
      },
      () => ({ items: [], failed: true }),
    )
  }

  function fetchOne(id: string): Promise<T> {
    return apiFetch<T>(itemPath(id))
  }

  async function create(body: Body): Promise<T> {
    const created = await apiFetch<T>(basePath, { method: 'POST', body: { ...body } })
    items.value = [...items.value, created].sort(byName)
    return created
  }

  async function update(id: string, body: Body): Promise<T> {
    const updated = await apiFetch<T>(itemPath(id), { method: 'PUT', body: { ...body } })
    items.value = items.value.map((item) => (item.id === id ? updated : item))
    return updated
  }

  async function remove(id: string): Promise<void> {
    await apiFetch(itemPath(id), { method: 'DELETE' })
    items.value = items.value.filter((item) => item.id !== id)
  }

  return { items: readonly(items), loading: readonly(loading), failed: readonly(failed), itemPath, fetch, fetchOne, create, update, remove }
}

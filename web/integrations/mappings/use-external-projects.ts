// The outside projects of a connection, 50 at a time, with a search that waits for a pause in typing.
import { onBeforeUnmount, ref, watch } from 'vue'
import type { ExternalProject, ExternalProjectPage } from '@/core/integration-types'
import { useIntegrations } from '@/core/integrations'
import { beginRequest } from '@/core/latest-request'
import { failureText } from '../failure-text'

export const PAGE_SIZE = 50
const SEARCH_PAUSE = 300

export function useExternalProjects(instanceId: string) {
  const { listProjects } = useIntegrations()
  const projects = ref<ExternalProject[]>([])
  const total = ref(0)
  const busy = ref(false)
  const firstLoad = ref(true)
  const error = ref<string | null>(null)
  const search = ref('')
  let searchTimer: ReturnType<typeof setTimeout> | undefined

  async function loadPage(offset: number): Promise<void> {
    // Only the newest request's answer counts: an older search answering late is dropped.
    const isNewest = beginRequest(`integration-projects-${instanceId}`)
    busy.value = true
    try {
      const page = await listProjects<ExternalProjectPage>(instanceId, { offset, limit: PAGE_SIZE, search: search.value })
      if (!isNewest()) return
      projects.value = offset === 0 ? page.projects : [...projects.value, ...page.projects]
      total.value = page.total
      error.value = null
    } catch (failure) {
      if (!isNewest()) return
      error.value = failureText(failure)
      if (offset === 0) projects.value = []
    } finally {
      if (isNewest()) {
        busy.value = false
        firstLoad.value = false
      }
    }
  }

  function loadMore(): void {
    if (!busy.value && projects.value.length < total.value) void loadPage(projects.value.length)
  }

  watch(search, () => {
    clearTimeout(searchTimer)
    searchTimer = setTimeout(() => void loadPage(0), SEARCH_PAUSE)
  })
  onBeforeUnmount(() => clearTimeout(searchTimer))

  return { projects, total, busy, firstLoad, error, search, loadPage, loadMore }
}

// Whether a project without a rate of its own falls back on its client's rate: the service takes the
// client's rate before the workspace's whenever the client has one.
import { ref, watch, type Ref } from 'vue'
import { applyLatest, beginRequest, instanceKind } from '../../core/latest-request'
import { useClients } from '../../core/requests/clients'

export function useClientRateFallback(project: Readonly<Ref<{ clientId: string | null } | null>>, workspaceId: Readonly<Ref<string | null>>) {
  const { fetchRate } = useClients()
  const kind = instanceKind('client-rate-fallback')
  const clientHasRate = ref(false)

  watch(
    () => [project.value?.clientId ?? null, workspaceId.value] as const,
    ([clientId, ws]) => {
      clientHasRate.value = false
      // A project moved off its client makes an answer still under way for that client stale.
      if (!clientId) return void beginRequest(kind)
      // A failed load names the workspace rate, as though the client had none.
      void applyLatest(kind, async () => (await fetchRate(clientId, ws)).length > 0, (has) => (clientHasRate.value = has), () => false)
    },
    { immediate: true },
  )

  return clientHasRate
}

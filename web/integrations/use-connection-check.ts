// The result line of the connection forms and the test and save actions that fill it.
import { ref } from 'vue'
import type { ConnectionSaveResult, ConnectionTestResult } from '@/core/integration-types'
import { useIntegrations } from '@/core/integrations'

export function useConnectionCheck() {
  const { testConnection } = useIntegrations()
  const result = ref<ConnectionTestResult | null>(null)
  const testing = ref(false)
  const saving = ref(false)

  /** Tests settings by a kind's id (before a connection exists) or a connection's id. */
  async function test(id: string, settings: Record<string, string>): Promise<void> {
    result.value = null
    testing.value = true
    try {
      result.value = await testConnection<ConnectionTestResult>(id, settings)
    } catch {
      result.value = { ok: false, error: 'Request failed' }
    } finally {
      testing.value = false
    }
  }

  /** Runs a create or save; a refusal or failure lands in the result line, success is answered. */
  async function submit(request: () => Promise<ConnectionSaveResult>): Promise<ConnectionSaveResult | null> {
    result.value = null
    saving.value = true
    try {
      const answer = await request()
      if (answer.ok) return answer
      result.value = { ok: false, error: answer.error }
    } catch {
      result.value = { ok: false, error: 'Save failed' }
    } finally {
      saving.value = false
    }
    return null
  }

  return { result, testing, saving, test, submit }
}

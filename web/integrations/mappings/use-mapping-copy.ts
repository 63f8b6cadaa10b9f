// The working copy of one mapping of the frame's connection, saved by autosave as a whole.
import { shallowRef, toRaw, watch } from 'vue'
import type { IntegrationConnection } from '@/core/integration-types'
import { useAutosave } from '../autosave/use-autosave'
import { injectConnectionFrame } from '../frame-context'

type MappingField = 'tagMappings' | 'projectMappings' | 'activityMappings' | 'customFieldMappings'

export interface MappingCopyOptions<Working, Body> {
  field: MappingField
  /** The working copy built from the cached connection (none before it is known). */
  read: (connection: IntegrationConnection | undefined) => Working
  /** The whole map sent for the working copy. */
  body: (working: Working, connection: IntegrationConnection | undefined) => Body
  save: (instanceId: string, body: Body) => Promise<unknown>
  delay?: number
}

export function useMappingCopy<Working, Body>({ field, read, body, save, delay }: MappingCopyOptions<Working, Body>) {
  const { instanceId, instance } = injectConnectionFrame()
  const working = shallowRef<Working>(read(instance.value))
  let lastSent: unknown = undefined

  // The copy follows the cached connection when it is replaced, except when the cache merely took up
  // this screen's own save: rebuilding then would drop changes made while that save ran.
  watch(
    () => instance.value?.[field],
    (mapping) => {
      if (toRaw(mapping) !== lastSent) working.value = read(instance.value)
    },
  )

  const autosave = useAutosave(() => {
    const sent = body(working.value, instance.value)
    lastSent = sent
    return save(instanceId, sent)
  }, { delay })

  function change(next: Working): void {
    working.value = next
    autosave.trigger()
  }

  return { working, change, status: autosave.status, retry: autosave.retry }
}

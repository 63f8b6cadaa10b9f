// The working copy of one mapping of the frame's connection, saved by autosave as a whole.
import { shallowRef, toRaw, watch } from 'vue'
import type { IntegrationConnection } from '@/core/integration-types'
import { showToast } from '@/core/ui/toast'
import { onWorkspaceSwitch } from '@/core/workspace-scope'
import { useAutosave, type SaveMode } from '../autosave/use-autosave'
import { failureText } from '../failure-text'
import { injectConnectionFrame } from '../frame-context'

type MappingField = 'tagMappings' | 'projectMappings' | 'activityMappings' | 'customFieldMappings'

export interface MappingCopyOptions<Working, Body> {
  /** The screen's title, to name it when a change could not be saved. */
  title: string
  field: MappingField
  /** The working copy built from the cached connection (none before it is known). */
  read: (connection: IntegrationConnection | undefined) => Working
  /** The whole map sent for the working copy. */
  body: (working: Working, connection: IntegrationConnection | undefined) => Body
  save: (instanceId: string, body: Body, mode: SaveMode) => Promise<unknown>
  delay?: number
}

export function useMappingCopy<Working, Body>({ title, field, read, body, save, delay }: MappingCopyOptions<Working, Body>) {
  const { instanceId, instance, fetchIntegrations } = injectConnectionFrame()
  const working = shallowRef<Working>(read(instance.value))
  let lastSent: unknown = undefined

  // Said once the screen can no longer show it: after leaving it, or when a switch drops the change.
  const sayLost = (failure: unknown) =>
    showToast({ title: `${title} not saved`, description: `Your last change was lost: ${failureText(failure)}`, color: 'error' })

  const autosave = useAutosave(
    (mode) => {
      const sent = body(working.value, instance.value)
      lastSent = sent
      return save(instanceId, sent, mode)
    },
    { delay, onLost: sayLost },
  )

  // The copy follows the cached connection when it is replaced, except while a change waits for its save
  // or is being saved (the save sends the whole copy, so a rebuild would lose that change and save the
  // old map), and when the cache merely took up this screen's own save.
  watch(
    () => instance.value?.[field],
    (mapping) => {
      if (!autosave.pending() && toRaw(mapping) !== lastSent) working.value = read(instance.value)
    },
  )

  // A change pending at a switch is saved first, as it was made (a workspace's default stays with the
  // workspace it was chosen for); a failure there is said, not kept. Then the copy is read again from a
  // connection list fetched after that save, for the new workspace.
  onWorkspaceSwitch(async () => {
    await autosave.flush()
    const failure = autosave.abandon()
    if (failure !== undefined) sayLost(failure)
    await fetchIntegrations()
    working.value = read(instance.value)
  })

  function change(next: Working): void {
    working.value = next
    autosave.trigger()
  }

  return { working, change, status: autosave.status, retry: autosave.retry }
}
